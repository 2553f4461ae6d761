// The string literals that the library makes: the same value, and text that
// the compiler accepts and a terminal shows as it is.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {
namespace {

TEST(MadeLiteral, EscapesWhatTheCompilerRefusesOrATerminalActsOn) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view value;
        std::string_view text;
    };
    const Case cases[] = {
        {"a\u202eb"sv, "\"a\\u{202e}b\""sv},  // the compiler's text-direction lint
        {"/a\u2066"sv, "\"/a\\u{2066}\""sv},
        {"\u202a\u202b\u202c\u202d\u2067\u2068\u2069"sv,
         "\"\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{2067}\\u{2068}\\u{2069}\""sv},
        {"\u200e\u200f\u061c"sv, "\"\\u{200e}\\u{200f}\\u{61c}\""sv},
        {"\x1b]0;x\x07"sv, "\"\\u{1b}]0;x\\u{7}\""sv},
        {"\x7f\u0085\u009b"sv, "\"\\u{7f}\\u{85}\\u{9b}\""sv},  // DEL and C1
        {"a\u2028b\u2029"sv, "\"a\\u{2028}b\\u{2029}\""sv},
        {"\u200bx\u2060\ufeff"sv, "\"\\u{200b}x\\u{2060}\\u{feff}\""sv},
        {"\t\n\r\0\"\\"sv, "\"\\t\\n\\r\\0\\\"\\\\\""sv},
        // Ordinary text, joiners and non-characters of no concern stay as written.
        {"/user/{id}/ünï/日本/\U0001F600"sv, "\"/user/{id}/ünï/日本/\U0001F600\""sv},
        {"\u200c\u200d\u00ad\u00a0"sv, "\"\u200c\u200d\u00ad\u00a0\""sv},
    };
    for (const auto& c : cases) {
        std::string value(c.value);
        EXPECT_EQ(quote_string(value), c.text);
        auto back = string_value(quote_string(value));
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, value);
        auto t = lex_at(quote_string(value), Span{});
        ASSERT_TRUE(t) << c.text;
        ASSERT_EQ(t->size(), 1u);
    }
}

TEST(MadeLiteral, BytesThatAreNotUtf8AreCopied) {
    // No string of the language holds them; nothing is lost or made up.
    std::string value = "a\xff\xc3";
    EXPECT_EQ(quote_string(value), "\"a\xff\xc3\"");
}

}  // namespace
}  // namespace tarvo::syntax
