/*
 * Checks how the text of a literal is split into kind, raw mark and suffix, how string escapes
 * become a value, and how a value becomes literal text again. Tables of hand-written rows drive
 * the reading side, each row giving a source text and the expected result. The writing side goes
 * round in a circle: a value is quoted, read back and lexed, and must come out unchanged. The
 * tests share no state, so they can run in any order.
 */
#include "tarvo/lexer/literal.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"

namespace tarvo::syntax {
namespace {

struct KindCase {
    const char* text;
    LiteralKind kind;
    bool raw;
    // The suffix without the underscore that sets it off from a number: `0x1F_u64` gives `u64`.
    // Empty means that the literal has none.
    const char* suffix;
};

TEST(Literal, ClassifiesEveryKindWithItsSuffix) {
    const std::vector<KindCase> cases = {
        {"\"a\"", LiteralKind::Str, false, ""},
        {"\"a\"suffix", LiteralKind::Str, false, "suffix"},
        {"r\"a\"", LiteralKind::Str, true, ""},
        {"r##\"a\"#\"##x", LiteralKind::Str, true, "x"},
        {"b\"a\"", LiteralKind::ByteStr, false, ""},
        {"br#\"a\"#", LiteralKind::ByteStr, true, ""},
        {"c\"a\"", LiteralKind::CStr, false, ""},
        {"cr\"a\"", LiteralKind::CStr, true, ""},
        {"b'a'", LiteralKind::Byte, false, ""},
        {"b'\\xff'u8", LiteralKind::Byte, false, "u8"},
        {"'a'", LiteralKind::Char, false, ""},
        {"'\\u{1F600}'", LiteralKind::Char, false, ""},
        {"'é'c", LiteralKind::Char, false, "c"},
        {"1", LiteralKind::Integer, false, ""},
        {"1u8", LiteralKind::Integer, false, "u8"},
        {"0x1F_u64", LiteralKind::Integer, false, "u64"},
        {"0x1f32", LiteralKind::Integer, false, ""},  // hex digits, no suffix
        {"0b1010i8", LiteralKind::Integer, false, "i8"},
        {"-7i32", LiteralKind::Integer, false, "i32"},
        {"1.0", LiteralKind::Float, false, ""},
        {"1.", LiteralKind::Float, false, ""},
        {"1e3", LiteralKind::Float, false, ""},
        {"2.5E-3_f64", LiteralKind::Float, false, "f64"},
        {"1f32", LiteralKind::Float, false, "f32"},
        {"-0.5", LiteralKind::Float, false, ""},
    };
    for (const auto& c : cases) {
        LiteralInfo info = classify_literal(c.text);
        EXPECT_EQ(info.kind, c.kind) << c.text;
        EXPECT_EQ(info.raw, c.raw) << c.text;
        EXPECT_EQ(info.suffix, c.suffix) << c.text;
        // The shortcut must agree with the full classification on every row.
        EXPECT_EQ(literal_suffix(c.text), c.suffix) << c.text;
    }
}

TEST(Literal, TextThatIsNoSingleLiteralIsInvalid) {
    // The whole text must be one literal. So a blank at either end fails, and `- 1` fails where
    // `-7i32` passes. In `'\'` the backslash takes the closing quote, which leaves the character
    // open.
    for (const char* text :
         {"",       "x",        "'a",   "\"a", "\"a\" ", " 1",   "1 2",    "- 1",
          "-\"a\"", "\"\\q\"",  "'ab'", "0x",  "1e",     "0b12", "\"a\"_", "\"\\u{D800}\"",
          "b\"é\"", "\"\xff\"", "r#x",  "(1)", "1.0.0",  "'\\'"}) {
        EXPECT_EQ(classify_literal(text).kind, LiteralKind::Invalid) << text;
        // An empty suffix does not by itself mark bad text, since a valid `1` gives one too; only
        // the kind tells them apart.
        EXPECT_EQ(literal_suffix(text), "") << text;
        EXPECT_FALSE(is_string_literal(text)) << text;
        EXPECT_FALSE(string_value(text)) << text;
    }
}

TEST(Literal, StringLiteralsAreOrdinaryOrRawWithAnySuffix) {
    for (const char* text : {"\"\"", "\"a\"x", "r\"a\"", "r#\"a\"#_x"})
        EXPECT_TRUE(is_string_literal(text)) << text;
    // Byte and C strings have kinds of their own and do not count here, raw or not.
    for (const char* text : {"b\"a\"", "c\"a\"", "'a'", "1", "br\"a\""})
        EXPECT_FALSE(is_string_literal(text)) << text;
    EXPECT_TRUE(is_string_literal(Literal{"\"x\"", Span{}}));
}

struct ValueCase {
    const char* text;
    // A std::string, since a value may hold a NUL: the second row has 7 characters, and a plain C
    // string would end after the first 4.
    std::string value;
};

TEST(Literal, StringValueResolvesEscapes) {
    const std::vector<ValueCase> cases = {
        {"\"plain\"", "plain"},
        {"\"\\n\\r\\t\\\\\\0\\'\\\"\"", std::string("\n\r\t\\\0'\"", 7)},
        {"\"\\x41\\x7f\"", "A\x7f"},
        {"\"\\u{41}\\u{e9}\\u{1F600}\\u{10_FFFF}\"", "A\u00e9\U0001F600\U0010FFFF"},
        {"\"a\\\n   \t b\"", "ab"},  // continuation skips the indentation
        {"\"a\\\n\n  b\"", "ab"},    // and blank lines
        {"\"a\\\r\n  b\"", "ab"},    // CR LF is a line break
        {"\"a\r\nb\"", "a\nb"},
        {"\"tab\there\"", "tab\there"},
        {"\"é\"x", "é"},        // a suffix is no part of the value
        {"r\"a\\n\"", "a\\n"},  // raw strings as written
        {"r#\"say \"hi\"\"#", "say \"hi\""},
        {"r\"a\r\nb\"", "a\nb"},
        {"\"\"", ""},
    };
    for (const auto& c : cases) {
        auto v = string_value(c.text);
        // Stops the test before an empty result is dereferenced below.
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Strings only, and only escapes that the language allows.
    for (const char* text :
         {"'a'", "b\"a\"", "c\"a\"", "1", "\"\\x80\"", "\"\\u{110000}\"", "\"a\rb\"", "r\"a\rb\""})
        EXPECT_FALSE(string_value(text)) << text;
}

TEST(Literal, QuoteStringGivesALiteralWithExactlyThatValue) {
    std::vector<std::string> values = {"",
                                       "plain",
                                       "quote \" and \\ backslash",
                                       "line\nbreak\r\t",
                                       std::string("nul\0x", 5),
                                       "\x01\x1f\x7f",
                                       "é \U0001F600",
                                       "{}/*//*/",
                                       "'single'",
                                       "\\u{41}"};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(99);
    for (int i = 0; i < 500; ++i) {
        std::string v;
        // Lengths run from 0 to 11 and bytes from 0 to 0x7f, so each value is valid UTF-8 while
        // quotes, backslashes and control characters still turn up.
        for (std::size_t n = rng() % 12; n > 0; --n)
            v.push_back(static_cast<char>(rng() % 0x80));
        values.push_back(v);
    }
    for (const auto& v : values) {
        std::string text = quote_string(v);
        EXPECT_TRUE(is_string_literal(text)) << text;
        auto back = string_value(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v);
        // It lexes as one literal token.
        auto t = lex_at(text, Span{});
        ASSERT_TRUE(t) << text;
        ASSERT_EQ(t->size(), 1u);
        // The token keeps the spelling as written, escapes included, not the resolved value.
        EXPECT_EQ((*t)[0].literal()->text, text);
    }
    EXPECT_EQ(quote_string("a\"b\n"), "\"a\\\"b\\n\"");
    // The value `x\y` has three characters and its literal six: two quotes and a doubled
    // backslash. The span is passed through as given.
    Literal lit = make_string_literal("x\\y", Span{3});
    EXPECT_EQ(lit.text, "\"x\\\\y\"");
    EXPECT_EQ(lit.span, Span{3});
}

TEST(Literal, DocCommentLiteralsReadBackAsTheCommentText) {
    const std::string text = "/// tab\t \"q\" 'x' \\ e\u0301 \u00a0\x01 \U0001F600";
    auto t = lex_at(text, Span{});
    ASSERT_TRUE(t);
    // The lexer turns a doc comment into the trees of `#[doc = "..."]`: tree 0 is the `#`, tree 1
    // the bracket group, and inside it the literal follows `doc` and `=` at index 2.
    const Group* attr = (*t)[1].group();
    ASSERT_NE(attr, nullptr);
    auto value = string_value(attr->stream[2].literal()->text);
    ASSERT_TRUE(value);
    // Only the three slashes are dropped; the blank after them belongs to the value.
    EXPECT_EQ(*value, text.substr(3));
}

}  // namespace
}  // namespace tarvo::syntax
