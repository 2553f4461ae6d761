//! anchor-lex LIST [--refused]: lexes every file named in LIST (one path a
//! line) with proc-macro2's own lexer and drops the tokens. With --refused it
//! prints the files that the lexer refuses instead.

use std::str::FromStr;

fn main() {
    proc_macro2::fallback::force();
    let args: Vec<String> = std::env::args().collect();
    let list = std::fs::read_to_string(&args[1]).expect("cannot read the list");
    let report = args.get(2).map(String::as_str) == Some("--refused");
    let mut bytes = 0usize;
    let mut refused = 0usize;
    for path in list.lines() {
        let text = std::fs::read_to_string(path).expect("cannot read a file");
        bytes += text.len();
        let ok = proc_macro2::TokenStream::from_str(&text).is_ok();
        if !ok {
            refused += 1;
            if report {
                println!("{}", path);
            }
        }
    }
    if !report {
        eprintln!("{} bytes, {} refused", bytes, refused);
    }
}
