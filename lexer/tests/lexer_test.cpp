// The lexer against what the Rust compiler hands a procedural macro: the
// expected dumps and error positions below were checked with the compiler.
#include "tarvo/lexer/lexer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/dump.hpp"
#include "token_shape.hpp"

namespace tarvo::syntax {
namespace {

// The dump of `text` lexed as a file, or "error L:C: message".
std::string dump(std::string text, LexRules rules = {}) {
    // Tokens and errors both come back as a string, so one table can expect either. The error's
    // byte offset is turned into a line and a column by the same map that places the tokens.
    SourceMap map;
    FileId file = map.add_file("t.rs", std::move(text));
    auto tokens = lex_file(map, file, rules);
    if (!tokens) {
        Location at = map.location(file, tokens.error().offset);
        return "error " + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
               tokens.error().message;
    }
    return dump_tokens(*tokens, map);
}

// Holds bare pointers, so the strings behind them must live until expect_dumps() returns.
struct DumpCase {
    const char* input;
    const char* expected;
};

// A wrong case does not stop the ones after it, and the input is printed because failures in a
// table share one source line.
void expect_dumps(const std::vector<DumpCase>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(dump(c.input), c.expected) << "input: " << c.input;
}

// Jointness depends on what directly follows the mark. In `a<<=b` both `<` are joint and the `=`
// is alone, since a name comes next. In `&&'a` the second `&` is alone before the lifetime, while
// the lifetime's own quote is joint to its name. In `1 .. 2 ..= =>` the `=` at column 10 is alone
// because a space parts it from the next mark.
TEST(Lexer, PunctuationIsJointOnlyBeforeAnotherMark) {
    expect_dumps({
        {"a<<=b",
         "1:1 ident a\n1:2 punct < joint\n1:3 punct < joint\n1:4 punct = alone\n"
         "1:5 ident b\n"},
        {"x->y", "1:1 ident x\n1:2 punct - joint\n1:3 punct > alone\n1:4 ident y\n"},
        // A gap, a comment, a delimiter, a lifetime or a doc comment ends the run.
        {"+ +", "1:1 punct + alone\n1:3 punct + alone\n"},
        {"+/**/+", "1:1 punct + alone\n1:6 punct + alone\n"},
        {"+(", "error 1:2: unclosed delimiter: `(`"},
        {"+()", "1:1 punct + alone\n1:2 open (\n1:3 close )\n"},
        {"&&'a", "1:1 punct & joint\n1:2 punct & alone\n1:3 punct ' joint\n1:3 ident a\n"},
        {"$crate ##", "1:1 punct $ alone\n1:2 ident crate\n1:8 punct # joint\n1:9 punct # alone\n"},
        {"-/// d\n-",
         "1:1 punct - alone\n1:2 punct # alone\n1:2 open [\n1:2 ident doc\n"
         "1:2 punct = alone\n1:2 literal \" d\"\n1:2 close ]\n2:1 punct - alone\n"},
        {"1 .. 2 ..= =>",
         "1:1 literal 1\n1:3 punct . joint\n1:4 punct . alone\n1:6 literal 2\n"
         "1:8 punct . joint\n1:9 punct . joint\n1:10 punct = alone\n"
         "1:12 punct = joint\n1:13 punct > alone\n"},
    });
}

// Columns count characters and not bytes: é takes two bytes, yet the `(` of `fn é()` stands at
// column 5. A lifetime gives two trees, a joint quote and a name, both placed where the quote is,
// so `'a` at the start of the text yields two entries at 1:1. A zero-width joiner takes up a
// column too, which is why the name after `a`, joiner, `b` and a space is at column 5.
TEST(Lexer, IdentifiersLifetimesAndColumnsInCharacters) {
    expect_dumps({
        {"fn é() {}",
         "1:1 ident fn\n1:4 ident é\n1:5 open (\n1:6 close )\n1:8 open {\n"
         "1:9 close }\n"},
        {"r#type r#_x _", "1:1 ident r#type\n1:8 ident r#_x\n1:13 ident _\n"},
        {"'static 'r#abc '_",
         "1:1 punct ' joint\n1:1 ident static\n1:9 punct ' joint\n"
         "1:9 ident r#abc\n1:16 punct ' joint\n1:16 ident _\n"},
        {"'a: loop { break 'a; }",
         "1:1 punct ' joint\n1:1 ident a\n1:3 punct : alone\n"
         "1:5 ident loop\n1:10 open {\n1:12 ident break\n"
         "1:18 punct ' joint\n1:18 ident a\n1:20 punct ; alone\n"
         "1:22 close }\n"},
        // Joiners continue identifiers; newer scripts count as letters.
        {"a\u200db \U000105C0", "1:1 ident a\u200db\n1:5 ident \U000105C0\n"},
        {"a\u2028b", "1:1 ident a\n1:3 ident b\n"},  // whitespace, but no line break
        // The last characters of the identifier tables.
        {"\U00033479 a\U000E01EF", "1:1 ident \U00033479\n1:3 ident a\U000E01EF\n"},
    });
}

// The name is normalized but positions still follow the source as written. An `e` and its
// combining accent become one character, yet they fill columns 1 and 2, so the name after the
// space is at column 4. The two orders of the dots above and below `a` must end as the same name,
// or two spellings of one identifier would not match.
TEST(Lexer, NamesAreInNormalizationFormC) {
    expect_dumps({
        // Composed, reordered, singletons replaced, Hangul jamo joined.
        {"e\u0301 \u212b \u1100\u1161\u11a8",
         "1:1 ident \u00e9\n1:4 ident \u00c5\n1:6 ident \uac01\n"},
        {"a\u0323\u0307 a\u0307\u0323", "1:1 ident \u1ea1\u0307\n1:5 ident \u1ea1\u0307\n"},
        {"'e\u0301 r#e\u0301", "1:1 punct ' joint\n1:1 ident \u00e9\n1:5 ident r#\u00e9\n"},
        // Composition exclusions stay decomposed.
        {"x\u0958", "1:1 ident x\u0915\u093c\n"},
        // Literals and doc comments keep their text.
        {"\"e\u0301\"", "1:1 literal \"e\u0301\"\n"},
    });
}

// The dump escapes a literal's text, so a backslash in the source is doubled in the dump and
// doubled again by C++ here: `b"\xff"` is dumped with two backslashes and written with four. A raw
// string closes at as many hashes as opened it, so in `r#"a"## x` the second hash is a mark of its
// own at column 7. After the dot in `x.0.1` the rest lexes as the single float `0.1`.
TEST(Lexer, LiteralsKeepTheirSourceText) {
    expect_dumps({
        {"'x' b'a' '\\'' '\\u{1F600}' 'c'x",
         "1:1 literal 'x'\n1:5 literal b'a'\n1:10 literal '\\\\''\n1:15 literal '\\\\u{1F600}'\n"
         "1:27 literal 'c'x\n"},
        {"\"a\"suffix r#\"q\"#s br##\"x\"## c\"hi\" cr\"x\" b\"\\xff\"",
         "1:1 literal \"a\"suffix\n1:11 literal r#\"q\"#s\n1:19 literal br##\"x\"##\n"
         "1:29 literal c\"hi\"\n1:35 literal cr\"x\"\n1:41 literal b\"\\\\xff\"\n"},
        {"1u8 1.0e5f32 0x1Fu64 1e3 1. 0b_1 1_000.5E-3_f64 1f32",
         "1:1 literal 1u8\n1:5 literal 1.0e5f32\n1:14 literal 0x1Fu64\n1:22 literal 1e3\n"
         "1:26 literal 1.\n1:29 literal 0b_1\n1:34 literal 1_000.5E-3_f64\n1:49 literal 1f32\n"},
        // A dot followed by a name or another dot is no part of a number.
        {"x.0.1 1.foo 1..2",
         "1:1 ident x\n1:2 punct . alone\n1:3 literal 0.1\n1:7 literal 1\n"
         "1:8 punct . alone\n1:9 ident foo\n1:13 literal 1\n"
         "1:14 punct . joint\n1:15 punct . alone\n1:16 literal 2\n"},
        {"r###\"a\"##b\"###", "1:1 literal r###\"a\"##b\"###\n"},
        {"r#\"a\"## x", "1:1 literal r#\"a\"#\n1:7 punct # alone\n1:9 ident x\n"},
        {"\"a\\\n   b\"", "1:1 literal \"a\\\\\\n   b\"\n"},
        // The compiler reads CR LF as LF, in literals as everywhere.
        {"\"x\r\ny\" r\"x\r\ny\"", "1:1 literal \"x\\ny\"\n2:4 literal r\"x\\ny\"\n"},
    });
}

TEST(Lexer, DocCommentsBecomeDocAttributes) {
    // The trees that an outer doc comment opens with. They all sit at the comment's first
    // character, as do the literal and the closing bracket that the cases append.
    const char* outer = "1:1 punct # alone\n1:1 open [\n1:1 ident doc\n1:1 punct = alone\n";
    // The c_str() pointers below come from temporaries, which live until the end of this full
    // expression and so outlast the call. Moving the table into a variable would leave them
    // dangling. Text in a doc comment is escaped twice before it is compared: a tab becomes `\t`
    // in the attribute's literal, and the dump then doubles that backslash. The stars at the start
    // of a block comment's lines are kept as text.
    expect_dumps({
        {"/// doc \"q\" 'x' \\ é\ttab",
         std::string(outer)
             .append(
                 "1:1 literal \" doc \\\\\"q\\\\\" \\\\'x\\\\' \\\\\\\\ é\\\\ttab\"\n1:1 close ]\n")
             .c_str()},
        {"//! inner",
         "1:1 punct # alone\n1:1 punct ! alone\n1:1 open [\n1:1 ident doc\n"
         "1:1 punct = alone\n1:1 literal \" inner\"\n1:1 close ]\n"},
        {"/** block\n  * doc */",
         std::string(outer).append("1:1 literal \" block\\\\n  * doc \"\n1:1 close ]\n").c_str()},
        {"/*! a /* nested */ b */",
         "1:1 punct # alone\n1:1 punct ! alone\n1:1 open [\n"
         "1:1 ident doc\n1:1 punct = alone\n"
         "1:1 literal \" a /* nested */ b \"\n1:1 close ]\n"},
        {"/*!*/",
         "1:1 punct # alone\n1:1 punct ! alone\n1:1 open [\n1:1 ident doc\n"
         "1:1 punct = alone\n1:1 literal \"\"\n1:1 close ]\n"},
        {"///", std::string(outer).append("1:1 literal \"\"\n1:1 close ]\n").c_str()},
        // Not doc comments: four slashes, three stars, empty blocks.
        {"//// x\n/***/ /**/ /* /* */ */ x", "2:24 ident x\n"},
        // Control characters, marks, format characters and separators are escaped.
        {"/// \x01\x7f e\u0301 \u00a0\u200d\u00ad \U0001F600",
         std::string(outer)
             .append("1:1 literal \" \\\\u{1}\\\\u{7f} e\\\\u{301} \\\\u{a0}\\\\u{200d}\\\\u{ad} "
                     "\U0001F600\"\n1:1 close ]\n")
             .c_str()},
        {"/// x\r\n/** y\r\n z */", std::string(outer)
                                        .append("1:1 literal \" x\"\n1:1 close ]\n"
                                                "2:1 punct # alone\n2:1 open [\n2:1 ident doc\n"
                                                "2:1 punct = alone\n2:1 literal \" y\\\\n z \"\n"
                                                "2:1 close ]\n")
                                        .c_str()},
    });
}

// The newline after a shebang is still lexed as whitespace, so `fn` is reported at 2:1. When `[`
// follows `#!`, nothing is skipped and the attribute's marks keep their columns from 1:1 on. A
// lone `#!` is a shebang that runs to the end of the text and leaves no tokens.
TEST(Lexer, FileStartSkipsByteOrderMarkAndShebang) {
    expect_dumps({
        {"#!/usr/bin/env run\nfn", "2:1 ident fn\n"},
        // `#!` before `[`, even across comments, is an inner attribute.
        {"#![x]", "1:1 punct # joint\n1:2 punct ! alone\n1:3 open [\n1:4 ident x\n1:5 close ]\n"},
        {"#! // c\n [x]",
         "1:1 punct # joint\n1:2 punct ! alone\n2:2 open [\n2:3 ident x\n"
         "2:4 close ]\n"},
        {"#!", ""},
    });
    // The three mark bytes are skipped before `#!` is looked for, so the shebang after them is
    // recognised and `fn` is the one tree left.
    SourceMap map;
    FileId file = map.add_file("bom.rs", "\xEF\xBB\xBF#!x\nfn");
    auto t = lex_file(map, file);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 1u);
    EXPECT_TRUE((*t)[0].is_ident("fn"));
    // Plain `lex` sees neither.
    t = lex("#!x", [](std::uint32_t, std::uint32_t) { return Span{}; });
    ASSERT_TRUE(t);
    // Lexing starts at byte 0 here, so `#`, `!` and `x` are each a tree.
    EXPECT_EQ(t->size(), 3u);
}

TEST(Lexer, GroupsCarryWholeOpenAndCloseSpans) {
    SourceMap map;
    FileId file = map.add_file("t.rs", "f(a,\n  [b])");
    auto t = lex_file(map, file);
    ASSERT_TRUE(t);
    const Group* g = (*t)[1].group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(map.describe(g->span), "1:2-2:7");
    EXPECT_EQ(map.describe(g->span_open), "1:2-1:3");
    EXPECT_EQ(map.describe(g->span_close), "2:6-2:7");
    // Index 2, as `a` and the comma come before the bracket group.
    const Group* inner = g->stream[2].group();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->delimiter, Delimiter::Bracket);
    EXPECT_EQ(map.describe(inner->span), "2:3-2:6");
    EXPECT_EQ(map.describe(g->stream[0].span()), "1:3-1:4");
}

// Even trees with no text of their own must carry the given span. The seven are `a`, two colons,
// `b`, the group, and the `#` and bracket group made from the doc comment. The span has to reach
// inside the group too, so its delimiters and its first tree are checked separately.
TEST(Lexer, LexAtPutsEveryTokenAtOneSpan) {
    Span s{77};
    auto t = lex_at("a::b(c) /// d", s);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->size(), 7u);
    for (const auto& tree : *t)
        EXPECT_EQ(tree.span(), s);
    const Group* g = (*t)[4].group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->span_open, s);
    EXPECT_EQ(g->span_close, s);
    EXPECT_EQ(g->stream[0].span(), s);
}

// Line and column count from 1, and columns are in characters. The place is where the compiler
// points, which may be the start of the token, as 1:1 for `1ex`, or the exact character, as 1:4
// for the `2` in `0b12`.
struct ErrorCase {
    const char* input;
    const char* message;
    std::uint32_t line;
    std::uint32_t column;
};

// Before edition 2021 a name may stand right before `#`, a quote or an
// apostrophe, and `c"..."` is a name and a string (the compiler's 2018 dump).
TEST(Lexer, EarlierEditionsReserveNoPrefixes) {
    // One text serves both rule sets. With prefixes not reserved, `a#b` is a name, a mark and a
    // name, and `k'x'` a name and a character. `r#raw` and `b"ok"` stay whole even then, as raw
    // names and byte strings do not depend on this rule.
    const char* text = "a#b c\"x\" cr\"y\" k'x' r#raw b\"ok\" #name\"t\"";
    EXPECT_EQ(dump(text, LexRules{.reserved_prefixes = false}),
              "1:1 ident a\n1:2 punct # alone\n1:3 ident b\n1:5 ident c\n1:6 literal \"x\"\n"
              "1:10 ident cr\n1:12 literal \"y\"\n1:16 ident k\n1:17 literal 'x'\n"
              "1:21 ident r#raw\n1:27 literal b\"ok\"\n1:33 punct # alone\n1:34 ident name\n"
              "1:38 literal \"t\"\n");
    // Under the default rules the same text stops at its first name.
    EXPECT_EQ(dump(text), "error 1:1: prefix `a` is unknown");
}

TEST(Lexer, RefusesWhatTheCompilerRefusesAtTheSamePlace) {
    // Some inputs put valid tokens before the wrong one, to show that the check is neither too
    // strict nor stuck at the start. In `1_u8 0_0 00 0b0_ 0o_ 0x_f` the first four numbers pass
    // and `0o_`, which has no digit, is refused at column 18. In `b'\x80' '\x80'` the byte passes
    // and the character is refused at column 10. Invalid UTF-8 is refused even inside a comment,
    // at the sequence's first byte.
    const std::vector<ErrorCase> cases = {
        // Reserved prefixes of edition 2021.
        {"x 'a# y", "prefix `'a` is unknown", 1, 3},
        {"foo'x'", "prefix `foo` is unknown", 1, 1},
        {"r'x'", "prefix `r` is unknown", 1, 1},
        {"c'x'", "prefix `c` is unknown", 1, 1},
        {"é\"x\"", "prefix `é` is unknown", 1, 1},
        {"_'a", "prefix `_` is unknown", 1, 1},
        {"k#a", "prefix `k` is unknown", 1, 1},
        // Numbers.
        {"1ex", "expected at least one digit in exponent", 1, 1},
        {"1.0e", "expected at least one digit in exponent", 1, 1},
        {"1e+", "expected at least one digit in exponent", 1, 1},
        {"0b12", "invalid digit for a base 2 literal", 1, 4},
        {"0o78", "invalid digit for a base 8 literal", 1, 4},
        {"0x", "no valid digits found for number", 1, 1},
        {"1_u8 0_0 00 0b0_ 0o_ 0x_f", "no valid digits found for number", 1, 18},
        {"0x1.", "hexadecimal float literal is not supported", 1, 1},
        {"0b1.0", "binary float literal is not supported", 1, 1},
        {"0o7e3", "octal float literal is not supported", 1, 1},
        {"0b1e3", "binary float literal is not supported", 1, 1},
        // Characters and escapes.
        {"'ab'", "character literal may only contain one codepoint", 1, 1},
        {"'\\u{41}\\u{42}'", "character literal may only contain one codepoint", 1, 1},
        {"''", "empty character literal", 1, 2},
        {"'''", "character constant must be escaped: `'`", 1, 2},
        {"'\t'", "character constant must be escaped: `\\t`", 1, 2},
        {"\"\\q\"", "unknown character escape: `q`", 1, 3},
        {"\"\\u{D800}\"", "invalid unicode character escape", 1, 2},
        {"'\\u{D800}'", "invalid unicode character escape", 1, 2},
        {"\"\\u{110000}\"", "invalid unicode character escape", 1, 2},
        {"\"\\u{1234567}\"", "overlong unicode escape", 1, 2},
        {"\"\\u{00000041}\"", "overlong unicode escape", 1, 2},
        {"\"\\u{}\"", "empty unicode escape", 1, 2},
        {"\"\\u{_1}\"", "invalid start of unicode escape: `_`", 1, 5},
        {"\"\\u{Z}\"", "invalid character in unicode escape: `Z`", 1, 5},
        {"\"\\u1234\"", "incorrect unicode escape sequence", 1, 2},
        {"\"\\u{12\"", "unterminated unicode escape", 1, 2},
        {"\"\\xZ1\"", "invalid character in numeric character escape: `Z`", 1, 4},
        {"\"\\x4\"", "numeric character escape is too short", 1, 2},
        {"\"\\x80\"", "out of range hex escape", 1, 2},
        {"b'\\x80' '\\x80'", "out of range hex escape", 1, 10},
        {"b'é'", "non-ASCII character in byte literal", 1, 3},
        {"b\"é\"", "non-ASCII character in byte string literal", 1, 3},
        {"br\"é\"", "non-ASCII character in raw byte string literal", 1, 4},
        {"b'\\u{41}'", "unicode escape in byte string", 1, 3},
        {"b\"\\u{41}\"", "unicode escape in byte string", 1, 3},
        {"c\"\\0\"", "null characters in C string literals are not supported", 1, 3},
        {"c\"a\\x00\"", "null characters in C string literals are not supported", 1, 4},
        {"c\"\\u{0}\"", "null characters in C string literals are not supported", 1, 3},
        {"\"a\"_", "underscore literal suffix is not allowed", 1, 4},
        // Bare carriage returns (a CR LF pair is a line break).
        {"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", 1, 3},
        {"r\"a\rb\"", "bare CR not allowed in raw string", 1, 4},
        {"/// a\rb", "bare CR not allowed in doc-comment", 1, 6},
        {"//! a\rb", "bare CR not allowed in doc-comment", 1, 6},
        {"/** a\rb */", "bare CR not allowed in block doc-comment", 1, 6},
        // Raw names.
        {"r#_", "`_` cannot be a raw identifier", 1, 1},
        {"r#self", "`self` cannot be a raw identifier", 1, 1},
        {"r#crate", "`crate` cannot be a raw identifier", 1, 1},
        {"r#Self", "`Self` cannot be a raw identifier", 1, 1},
        {"r#super", "`super` cannot be a raw identifier", 1, 1},
        {"'r#_", "`_` cannot be a raw lifetime", 1, 1},
        {"'r#self", "`self` cannot be a raw lifetime", 1, 1},
        {"'r#a'", "character literal may only contain one codepoint", 1, 1},
        {"'1a", "lifetimes cannot start with a number", 1, 1},
        // Unterminated literals and comments.
        {"\"", "unterminated double quote string", 1, 1},
        {"x \"\\", "unterminated double quote string", 1, 3},
        {"'", "unterminated character literal", 1, 1},
        {"'\\", "unterminated character literal", 1, 1},
        {"'😀", "unterminated character literal", 1, 1},
        {"b'", "unterminated byte constant", 1, 2},
        {"b\"", "unterminated double quote byte string", 1, 2},
        {"c\"", "unterminated C string", 1, 2},
        {"r#\"abc", "unterminated raw string", 1, 1},
        {"r##\"abc\"#", "unterminated raw string", 1, 1},
        {"br\"abc", "unterminated raw string", 1, 1},
        {"cr#\"abc", "unterminated raw string", 1, 1},
        {"r# x", "found invalid character; only `#` is allowed in raw string delimitation:  ", 1,
         1},
        {"br#x", "found invalid character; only `#` is allowed in raw string delimitation: x", 1,
         1},
        {"r#\n", "found invalid character; only `#` is allowed in raw string delimitation: \\n", 1,
         1},
        {"/*", "unterminated block comment", 1, 1},
        {"/* /* */", "unterminated block comment", 1, 1},
        {"/** unterminated", "unterminated block doc-comment", 1, 1},
        {"/*! unterminated", "unterminated block doc-comment", 1, 1},
        // Characters that start no token.
        {"€", "unknown start of token: \\u{20ac}", 1, 1},
        {"a\u00a0b", "unknown start of token: \\u{a0}", 1, 2},
        {"\\", "unknown start of token: \\", 1, 1},
        {"`", "unknown start of token: `", 1, 1},
        {"x\n\x01", "unknown start of token: \\u{1}", 2, 1},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "unknown start of token: \\u{feff}", 1, 2},
        {"😀", "identifiers cannot contain emoji: `😀`", 1, 1},
        {"a😀", "identifiers cannot contain emoji: `a😀`", 1, 1},
        // Just past the identifier tables' last characters, and the emoji
        // table's last.
        {"\U0003347A", "unknown start of token: \\u{3347a}", 1, 1},
        {"a\U000E01F0", "unknown start of token: \\u{e01f0}", 1, 2},
        {"a\U0001FAF8", "identifiers cannot contain emoji: `a\U0001FAF8`", 1, 1},
        // Delimiters.
        {"f(a]", "mismatched closing delimiter: `]`", 1, 4},
        {"a)", "unexpected closing delimiter: `)`", 1, 2},
        {"{ (", "unclosed delimiter: `(`", 1, 3},
        // Invalid UTF-8, anywhere.
        {"ab \xff", "invalid UTF-8: byte 0xff", 1, 4},
        {"\"\xc0\x80\"", "invalid UTF-8: byte 0xc0", 1, 2},        // overlong
        {"// \xed\xa0\x80", "invalid UTF-8: byte 0xed", 1, 4},     // surrogate
        {"x \xf4\x90\x80\x80", "invalid UTF-8: byte 0xf4", 1, 3},  // past U+10FFFF
        {"x \xe2\x82", "invalid UTF-8: byte 0xe2", 1, 3},          // cut short
    };
    for (const auto& c : cases) {
        // Must be put together exactly as dump() words an error, since the two strings are
        // compared whole.
        std::string expected =
            "error " + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " + c.message;
        EXPECT_EQ(dump(c.input), expected) << "input: " << c.input;
    }
}

TEST(Lexer, AcceptsWhatTheCompilerAccepts) {
    for (const char* ok : {"\"\\u{10FFFF}\" '\\u{1F600}' b'\\xff' c\"\\xff\" c\"\\u{80}\" c\"é\"",
                           "1u7 \"x\"suffix 'a'b 1.e3 '\\x7f' '\\u{0}' cr\"a\" r#a# \"a\"r#b",
                           "'\\r' '\"' \"'\" \"\\u{0041_}\" '\\x41' '\\t' 'a'suffix",
                           "0E0 0.e1 1u8.0 1__2 0x1_ 2.5E+3f64 1e-3 99999999999999999999999",
                           "\"a\\\n   \\tb\" '\u0301' '😀' \"\\\r\n  x\""}) {
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test
        // and the word may still occur later in a dump.
        EXPECT_EQ(dump(ok).rfind("error", 0), std::string::npos) << ok << ": " << dump(ok);
    }
}

TEST(Lexer, RawStringsTakeUpTo255Hashes) {
    // Builds a raw string with n hashes on either side: raw(1) is `r#"x"#`.
    auto raw = [](std::size_t n) {
        std::string h(n, '#');
        return "r" + h + "\"x\"" + h;
    };
    // The pair 255 and 256 pins both sides of the limit, so a change by one either way fails.
    EXPECT_EQ(dump(raw(255)), "1:1 literal " + raw(255) + "\n");
    EXPECT_EQ(dump(raw(256)),
              "error 1:1: too many `#` symbols: raw strings may be delimited by up to 255 `#` "
              "symbols, but found 256");
}

TEST(Lexer, NestingIsLimitedWithoutExhaustingTheStack) {
    // Exactly at the limit, and closed again, so this must lex without an error.
    std::string deep(kMaxGroupDepth, '(');
    deep += std::string(kMaxGroupDepth, ')');
    EXPECT_EQ(dump(deep).rfind("error", 0), std::string::npos);

    // The delimiters balance, so depth is the one thing wrong. The error belongs to the first
    // opener past the limit, hence the column of kMaxGroupDepth + 1.
    std::string too_deep =
        std::string(kMaxGroupDepth + 1, '[') + std::string(kMaxGroupDepth + 1, ']');
    EXPECT_EQ(dump(too_deep), "error 1:" + std::to_string(kMaxGroupDepth + 1) +
                                  ": delimiters nested deeper than " +
                                  std::to_string(kMaxGroupDepth) + " levels");

    // None of these braces is closed, yet the depth error has to win over the unclosed one, which
    // shows that the lexer gives up at the limit and does not go on opening groups. The prefix
    // test spells the column out as 257, so it must be changed along with kMaxGroupDepth.
    std::string million(1000000, '{');
    EXPECT_EQ(dump(million).rfind("error 1:257: delimiters nested deeper", 0), 0u);
    EXPECT_EQ(dump(std::string(1000000, '}')), "error 1:1: unexpected closing delimiter: `}`");
    // Long flat input is fine.
    std::string wide;
    // Width is not depth: a group closes before the next one opens, so the nesting stays at one
    // level and the result is one tree per group.
    for (int i = 0; i < 100000; ++i)
        wide += "(a) ";
    auto t = lex_at(wide, Span{});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->size(), 100000u);
}

// Whatever the bytes, the lexer returns: tokens, or an error inside the text.
TEST(Lexer, NeverCrashesOnRandomBytes) {
    // A fixed seed makes a failure repeatable. The values are reduced with `%` and not with a
    // standard distribution, whose results may differ between libraries, while mt19937 itself
    // gives the same sequence everywhere.
    std::mt19937 rng(20240611);
    // Drawn from byte by byte, so the two bytes of é are picked apart and broken sequences turn up
    // among the quotes, hashes and delimiters.
    const std::string alphabet = "ab_r#'\"\\/*!()[]{}<>=.:;0x9e+-u{}\n\r\t é\xff\xc3";
    for (int round = 0; round < 6000; ++round) {
        // One round in ten may reach 399 bytes and the others 39. Length 0 can occur, so the empty
        // text is covered too.
        std::size_t len = rng() % (round % 10 == 0 ? 400 : 40);
        std::string text;
        for (std::size_t i = 0; i < len; ++i) {
            // Odd rounds use raw bytes, which mostly fail as UTF-8. Even rounds, the long ones
            // among them, use the alphabet and so get further into the lexer.
            if (round % 2)
                text.push_back(static_cast<char>(rng() & 0xff));
            else
                text.push_back(alphabet[rng() % alphabet.size()]);
        }
        // The span maker doubles as a check that no token is given an end before its beginning.
        auto t = lex(text, [](std::uint32_t b, std::uint32_t e) {
            EXPECT_LE(b, e);
            return Span{};
        });
        if (!t) {
            // Equality is allowed, as an error may stand at the very end of the text.
            EXPECT_LE(t.error().offset, text.size()) << text;
            EXPECT_FALSE(t.error().message.empty());
        }
    }
}

// Token soup that lexes prints back to text that lexes to the same trees.
TEST(Lexer, RandomTokenSoupRoundTripsThroughThePrinter) {
    // Line comments carry their own newline, as they would otherwise swallow the pieces that
    // follow. Delimiters are separate pieces, so many rounds come out unbalanced and are skipped
    // below.
    const std::vector<std::string> pieces = {
        "a",  "r#b", "'c", "'d'", "\"e\\n\"", "r#\"f\"#", "b'g'",    "1u8",   "2.5",  "x.0.1", "::",
        "->", "+=",  "&&", "#",   "!",        "$",        "?",       ",",     ";",    "(",     ")",
        "[",  "]",   "{",  "}",   "/// h\n",  "//! i\n",  "/* j */", "'\\n'", "0x1f", "1e3",   "<",
        ">",  "..=", "@",  "~",   "=>",       "|",
    };
    std::mt19937 rng(7);
    int lexed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        std::size_t n = rng() % 30;
        for (std::size_t i = 0; i < n; ++i) {
            text += pieces[rng() % pieces.size()];
            // Two pieces in three get no space after them, so neighbours can run together: `a` and
            // then `1u8` lex as the one name `a1u8`. The round trip is measured from what was
            // lexed and not from the pieces, so this does no harm.
            if (rng() % 3 == 0) text += ' ';
        }
        auto t = lex_at(text, Span{});
        if (!t) continue;
        ++lexed;
        // The layout printer is used, so added line breaks and indentation are tested as well.
        // Positions change with them, which is why shapes are compared here and not dumps.
        std::string printed = to_source(*t);
        auto again = lex_at(printed, Span{});
        ASSERT_TRUE(again) << text << "\nprinted: " << printed << "\n" << again.error().message;
        EXPECT_EQ(tarvo::testing::token_shape(*again), tarvo::testing::token_shape(*t))
            << text << "\nprinted: " << printed;
    }
    // Refused rounds are skipped without a check, so this floor keeps the test from passing when
    // hardly anything lexes.
    EXPECT_GT(lexed, 100);
}

// A file lexed tree by tree gives the trees, spans and first error of the
// whole file lexed at once: joint marks across top-level trees, doc
// comments and lifetimes at the top, errors after some trees, unclosed
// groups at the end.
TEST(Lexer, FileLexerGivesTheWholeFileTreeByTree) {
    // The last four pieces are held back from three rounds in four by the `- 4` below, because
    // three of them, a wrong binary digit, an unknown escape and a stray byte, make a text fail.
    // New pieces that lex belong before them.
    const std::vector<std::string> pieces = {
        "a",       "'b",      "'c'",     "\"d\"", "r#e", "1.",    "::", "->",  "+", "=",
        "#",       "!",       ";",       "(",     ")",   "[",     "]",  "{",   "}", " ",
        "/// f\n", "//! g\n", "/* h */", "\n",    "0b2", "'\\q'", "é",  "\xff"};
    std::mt19937 rng(11);
    int lexed = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // The length is drawn once, in the loop's first clause; a draw in the condition would pick
        // a new bound at each step.
        for (std::size_t i = 0, n = rng() % 24; i < n; ++i)
            text += pieces[rng() % (round % 4 == 0 ? pieces.size() : pieces.size() - 4)];
        // The two lexers get a map each, so both files are placed alike and the dumps can be
        // compared with their positions.
        SourceMap whole_map;
        auto whole = lex_file(whole_map, whole_map.add_file("w.rs", text));
        SourceMap map;
        const FileId file = map.add_file("t.rs", text);
        FileLexer lexer(map, file);
        TokenStream trees;
        std::size_t calls = 0;
        // next() appends, so `trees` gathers the whole file. It returns false for the end and for
        // a failure alike, which is why error() is looked at afterwards.
        while (lexer.next(trees))
            ++calls;
        if (!whole) {
            ++refused;
            ASSERT_TRUE(lexer.error()) << text;
            // The trees delivered before the failure are not compared, just the error itself.
            EXPECT_EQ(*lexer.error(), whole.error()) << text;
            continue;
        }
        ++lexed;
        ASSERT_FALSE(lexer.error()) << text << ": " << lexer.error()->message;
        // A successful call must add at least one tree, but it may add more: a lifetime such as
        // `'b` is a quote and a name. Equality would therefore be too strict.
        EXPECT_LE(calls, trees.size());
        EXPECT_EQ(dump_tokens(trees, map), dump_tokens(*whole, whole_map)) << text;
    }
    // Both outcomes need their own floor, or a change to the pieces could leave one branch above
    // almost untested.
    EXPECT_GT(lexed, 300);
    EXPECT_GT(refused, 300);
}

}  // namespace
}  // namespace tarvo::syntax
