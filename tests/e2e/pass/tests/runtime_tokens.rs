// Tokens of every kind go through the bridge and come back unchanged: raw
// identifiers, literals of every form (a negative one included), joint
// punctuation, lifetimes, `$crate`, None-delimited groups from macro_rules,
// doc comments; and spans survive, so `line!()` and `column!()` inside a
// body still see the body's own place. The suite runs this file twice: with
// the compiler's tokens handed back by reference and with every token
// rebuilt.

use tarvo_web::test;

const BEFORE_SPANS: u32 = line!();
#[test]
async fn spans_survive() {
    assert_eq!(line!(), BEFORE_SPANS + 3);
    let column = column!();
    assert_eq!(column, 18);
}

#[test]
async fn identifiers_and_punctuation() {
    let r#match = 1u8;
    let r#type: u8 = r#match << 2;
    let café = r#type >> 1;
    let mut shifted = 1u32;
    shifted <<= 3;
    let range: Vec<i64> = (-2..=2).collect();
    let _ = ();
    'outer: loop {
        for x in 0.. {
            if x == 3 {
                break 'outer;
            }
        }
    }
    assert_eq!((r#match, r#type, café, shifted), (1, 4, 2, 8));
    assert_eq!(range, [-2, -1, 0, 1, 2]);
    assert!(matches!(Some(3), Some(n) if n > 2));
}

#[test]
async fn literals() {
    let texts = (
        "plain",
        r"raw \n",
        r#"hashed "quote""#,
        "esc\"\t\u{e9}",
        b"bytes\x01",
        br"raw bytes",
    );
    assert_eq!(texts.0.len() + texts.1.len() + texts.2.len(), 5 + 6 + 14);
    assert_eq!(texts.3, "esc\"\té");
    assert_eq!((texts.4.len(), texts.5.len()), (6, 9));
    let chars = ('a', '\'', '\u{1F600}', b'x', b'\n');
    assert_eq!(
        chars.2.len_utf8() + chars.3 as usize + chars.4 as usize,
        4 + 120 + 10
    );
    let numbers = (
        1_000u32, 0xffu8, 0o17, 0b1010, 1e3, 2.5f32, 7usize, 1.0e-2_f64,
    );
    assert_eq!(
        numbers.0 + numbers.1 as u32 + numbers.2 + numbers.3,
        1000 + 255 + 15 + 10
    );
    assert_eq!(
        (numbers.4, numbers.5, numbers.6, numbers.7),
        (1000.0, 2.5, 7, 0.01)
    );
}

#[test]
async fn long_texts() {
    // Identifiers and literals longer than 127 bytes, whose length takes
    // more than one byte of the bridge's wire form.
    let an_identifier_of_more_than_one_hundred_and_twenty_seven_characters_which_the_bridge_prints_the_slow_way_0123456789_0123456789abcdef =
        2;
    let r#an_identifier_of_more_than_one_hundred_and_twenty_seven_characters_which_the_bridge_prints_the_slow_way_raw_0123456_0123456789abcdef =
        3;
    let text = "a literal of more than one hundred and twenty-seven bytes, which does not fit the one-byte length of the bridge's fast path, and some more";
    assert_eq!(
        an_identifier_of_more_than_one_hundred_and_twenty_seven_characters_which_the_bridge_prints_the_slow_way_0123456789_0123456789abcdef
            + r#an_identifier_of_more_than_one_hundred_and_twenty_seven_characters_which_the_bridge_prints_the_slow_way_raw_0123456_0123456789abcdef,
        5
    );
    assert_eq!(text.len(), 138);
}

#[tarvo_e2e_helpers::negative_literals]
#[test]
async fn negative_literal_token() {
    let x: i32 = MINUS_FIVE;
    assert_eq!(x, -5);
    // The compiler splits a negative literal into "-" and the number.
    assert_eq!([MINUS_FIVE, 1][0] + 5, 0);
}

macro_rules! tests_from_macro {
    ($name:ident, $e:expr) => {
        #[test]
        async fn $name() {
            // Handed back by reference, the compiler's own None-delimited
            // group keeps `$e` one operand: (1 + 2) * 2. A group rebuilt
            // through the proc-macro interface keeps its tokens, but the
            // compiler no longer treats it as one operand.
            #[cfg(not(feature = "rebuild-tokens"))]
            assert_eq!($e * 2, 6);
            assert_eq!($e, 3);
            assert_eq!($crate::helper(), "crate root");
        }
    };
}

fn helper() -> &'static str {
    "crate root"
}

tests_from_macro!(none_delimited_groups, 1 + 2);

#[test]
async fn inner_items_and_docs() {
    /// An inner item with a doc comment.
    #[derive(Debug, PartialEq)]
    struct Point<'a> {
        name: &'a str,
        x: i32,
    }
    impl<'a> Point<'a> {
        fn shifted(self, by: i32) -> Point<'a> {
            Point {
                x: self.x + by,
                ..self
            }
        }
    }
    let p = Point { name: "p", x: 1 }.shifted(-3);
    assert_eq!(p, Point { name: "p", x: -2 });
    let closure = |a: i32, b: i32| -> i32 { a.pow(2) - b };
    assert_eq!(closure(3, 1), 8);
    let nested = [[(1, [2]), (3, [4])]];
    assert_eq!(nested[0][1].1[0], 4);
}
