// Types and generics: what the type grammar accepts, `>>` and `>=`
// splitting at the close of generic lists, bound and where-clause shapes,
// and errors at the offending token.
#include <gtest/gtest.h>

#include "parse_support.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

// Runs short Rust snippets through `grammar::type`, `grammar::generics` and
// `grammar::where_clause` and compares what comes back with tables of expected results. `Src`
// turns a snippet into tokens and runs a grammar function over them; `check` yields "ok" or a
// message and its place, while `root_kind` and `structure` show the recorded tree. Where a grammar
// function must stop before the end of the input, `parse_with` takes a lambda that inspects the
// next token itself. The depth tests instead feed in huge nested types and expect a normal error.
TEST(TypeGrammar, AcceptsEveryConstruct) {
    const char* cases[] = {
        "u8",
        "::std::vec::Vec<u8>",
        "Vec<Vec<u8>>",
        "Vec<Vec<Vec<u8>>>",
        "HashMap<K, V,>",
        "Box<dyn Fn(u8, &str) -> bool + Send + 'static>",
        "impl Iterator<Item = u8> + 'a",
        "impl Iterator<Item: Clone>",
        "T::Assoc<'a>",
        "Foo<'a, T, 3, -1, { N + 1 }, true>",
        "Foo<Item<'a> = &'a u8>",
        "Foo<N = 3>",
        "&'a mut T",
        "&&T",
        "*const T",
        "*mut *const T",
        "[T]",
        "[u8; 4]",
        "[[u8; N]; 2 * M]",
        "()",
        "(A,)",
        "(A, B)",
        "(A)",
        "!",
        "_",
        "dyn Trait",
        "dyn Trait + Send",
        "Trait + Send",
        "fn()",
        "fn(u8) -> u8",
        "unsafe extern \"C\" fn(*const u8, ...) -> i32",
        "extern \"C\" fn(fmt: *const u8, args: ...)",
        "for<'a> fn(&'a u8) -> &'a u8",
        "for<'a> Fn(&'a u8)",
        "<T as Trait>::Assoc",
        "<T>::Assoc",
        "<Vec<T> as IntoIterator>::Item",
        "m!(u8)",
        "a::m![x]",
        "impl Fn() -> u8",
        "impl Trait + use<'a, T>",
        "dyn for<'a> Tr<'a>",
        "(dyn Trait)",
        "(Trait) + Send",
        "dyn ?Sized",
        "Self",
        "self::A",
        "super::A",
        "crate::A",
        "fn(#[attr] x: u8)",
        "Option<fn() -> Box<dyn Fn(&u8) -> u8>>",
    };
    for (const char* text : cases) {
        Src src(text);
        // The streamed text names the failing snippet, and EXPECT lets the loop go on to the
        // remaining cases.
        EXPECT_EQ(src.check(grammar::type), "ok") << text;
    }
}

TEST(TypeShapes, RecordsTheRightNodes) {
    struct Case {
        const char* input;
        const char* kind;
    };
    // Several rows differ by one mark that changes the node: `(A)` is a parenthesised type, `(A,)`
    // a tuple, and `(A) + B` a trait object whose first bound is in parentheses.
    const Case cases[] = {
        {"[u8; 4]", "TypeArray"},
        {"[u8]", "TypeSlice"},
        {"dyn A + B", "TypeTraitObject"},
        {"A + B", "TypeTraitObject"},
        {"(A) + B", "TypeTraitObject"},
        {"(A)", "TypeParen"},
        {"&dyn A", "TypeReference"},
        {"<T as Tr>::X", "TypePath"},
        {"(A,)", "TypeTuple"},
        {"()", "TypeTuple"},
        {"impl A", "TypeImplTrait"},
        {"fn(u8)", "TypeBareFn"},
        {"m!(u8)", "TypeMacro"},
        {"!", "TypeNever"},
        {"_", "TypeInfer"},
        {"*const T", "TypePtr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Src(c.input).root_kind(grammar::type), c.kind) << c.input;
    // `root_kind` sees only the outermost node, so this checks the nesting below it: the
    // parenthesised trait object must sit inside the reference.
    EXPECT_EQ(Src("&(dyn A + Send)").structure(grammar::type), "(&((dyn A + Send)))");
}

// A generic list closes at one `>`; the rest of `>>`, `>=` or `>>=` stays.
TEST(TypeAngles, CloseAtTheFirstMarkOfJointPunctuation) {
    struct Case {
        const char* input;
        const char* rest;  // first mark left after the type
    };
    // In `Vec<Vec<u8>>= x` the two lists use up both `>` and `=` is left. In `Vec<u8>>= x` the
    // single list takes one `>`, so the second `>` comes first in the rest.
    const Case cases[] = {
        {"Vec<u8>= x", "="},
        {"Vec<Vec<u8>>= x", "="},
        {"Vec<u8>> x", ">"},
        {"Vec<u8>>= x", ">"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto r = src.parse_with([](ParseStream& in) -> Result<std::string, Error> {
            if (!grammar::type(in)) return err(in.take_error());
            // Reads the mark before `take_rest` moves past it. Each input in the table must leave
            // a punctuation mark here, since the result is dereferenced directly.
            std::string rest(1, in.cursor().punct().value->ch);
            in.take_rest();
            return rest;
        });
        // The streamed part is evaluated only on failure, so `r.error()` is not touched when a
        // result is present.
        ASSERT_TRUE(r) << c.input << ": " << src.describe(r.error());
        EXPECT_EQ(r.value(), c.rest) << c.input;
    }
}

TEST(TypeErrors, PointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    // Places are line:column with the end column exclusive, so `u8` in `*u8` is 1:2-1:4. Input
    // that runs out at the top level is reported at the call site; inside a group the closing
    // delimiter is used, as with the `]` of `[u8; ]` at 1:6-1:7.
    const Case cases[] = {
        {"", "unexpected end of input, expected type @ call-site"},
        {"Vec<u8", "unexpected end of input, expected `,` @ call-site"},
        {"*u8", "expected `mut` or `const` keyword in raw pointer type @ 1:2-1:4"},
        {"[u8; ]", "unexpected end of input, expected an expression @ 1:6-1:7"},
        {"fn(u8 u8)", "expected `,` @ 1:7-1:9"},
        {"Vec<,>", "expected generic argument @ 1:5-1:6"},
        {"u8 u8", "unexpected token @ 1:4-1:6"},
        {"<T as>::X", "expected identifier @ 1:6-1:7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Src(c.input).check(grammar::type), c.error) << c.input;
    }
}

// Needed because the `std::string(n, c)` constructor repeats a single character only. A count of
// zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(TypeDepth, DeepTypesFailWithTheLimitMessage) {
    // Both texts are well-formed types, so depth is the only reason to refuse them. One `&` or
    // `*const` adds one level.
    for (const std::string& text :
         {std::string(100000, '&') + "u8", repeat("*const ", 50000) + "u8"}) {
        TokenStream tokens;
        {
            // `Src` ends with this inner scope, so recognition below works from `tokens` alone.
            Src src(text);
            tokens = src.tokens;
        }
        auto t = recognize_all(tokens, Span{1}, grammar::type);
        // Must stop the test here, because the next line reads an error that exists only when
        // recognition failed.
        ASSERT_FALSE(t);
        EXPECT_EQ(t.error().messages().front().text, std::string(kDepthMessage));
    }
    std::string generic;
    for (int i = 0; i < 10000; ++i)
        generic += "Vec<";
    // Closes exactly as many lists as were opened, 10000, so the text is balanced and only its
    // depth can fail it.
    generic += "u8" + std::string(10000, '>');
    Src src(generic);
    auto t = src.recognized(grammar::type);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.error().messages().front().text, std::string(kDepthMessage));
}

TEST(Generics, AcceptsParameterLists) {
    // Empty bound lists and a trailing `+` count as valid. The `>>>` in the `Iterator` case closes
    // three lists: that of `Vec`, that of `Iterator` and the parameter list itself.
    const char* cases[] = {
        "<>",
        "<T>",
        "<'a, 'b: 'a + 'c, T: Bound + ?Sized + 'a = Default, const N: usize = 3>",
        "<T: for<'a> Fn(&'a u8) -> bool>",
        "<T: (Trait) + ?Sized>",
        "<#[attr] T, const M: u8 = { 1 + 2 }>",
        "<T: Iterator<Item = Vec<u8>>>",
        "<T: A +>",
        "<T:>",
        "<const N: i32 = -1>",
        "<T = Vec<u8>>",
    };
    for (const char* text : cases)
        EXPECT_EQ(Src(text).check(grammar::generics), "ok") << text;
}

TEST(Generics, WhereClausesEndBeforeTheBody) {
    const char* cases[] = {
        "where T: Clone, 'a: 'b + 'c, for<'x> &'x T: IntoIterator<Item = &'x u8>, Vec<T>: Debug,",
        "where T: ?Sized",
        "where T:",
        "where [T; N]: Sized, <T as Tr>::X: Copy",
    };
    for (const char* text : cases) {
        Src src(std::string(text) + " {}");
        auto r = src.parse_with([](ParseStream& in) -> Result<Unit, Error> {
            if (!grammar::where_clause(in)) return err(in.take_error());
            // The braces appended to each case must still be the next token. A clause that stopped
            // too early, or took the body as part of a bound, ends up here.
            if (!in.peek_group(Delimiter::Brace)) return err(in.error("expected the body"));
            in.take_rest();
            return Unit{};
        });
        EXPECT_TRUE(r) << text << ": " << src.describe(r.error());
    }
}

TEST(Generics, BoundErrors) {
    // Since `<T:>` is accepted, the bound list before `3` counts as empty, and the complaint is
    // about a missing comma rather than a missing bound.
    EXPECT_EQ(Src("<T: 3>").check(grammar::generics), "expected `,` @ 1:5-1:6");
    EXPECT_EQ(Src("<T U>").check(grammar::generics), "expected `,` @ 1:4-1:5");
}

}  // namespace
}  // namespace tarvo::syntax
