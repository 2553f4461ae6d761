// The token model's helpers: builders, the printer, compile-error tokens and
// the dump.
#include <gtest/gtest.h>

#include <string>

#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/literal.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/tokens/dump.hpp"
#include "token_shape.hpp"

namespace tarvo::syntax {
namespace {

// Checks the helpers around the token model, mostly by comparing hand-built or printed tokens with
// what the lexer makes of the same text. This function supplies the lexed side, with a default
// span as the place to lex at. If the text does not lex, it records a failure and returns an empty
// stream, so the calling test carries on. Later tests cover the tokens made from an error, the
// printers, the dump and very deep nesting.
TokenStream lexed(std::string_view text) {
    auto t = lex_at(text, Span{});
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // stream.
    EXPECT_TRUE(t) << text;
    return t ? std::move(t).value() : TokenStream{};
}

TEST(TokenModel, PathSepIsAJointAndAnAloneColon) {
    TokenStream s;
    TokenBuilder(s, Span{5}).path_sep().ident("x");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(*s[0].punct(), (Punct{':', Spacing::Joint, Span{5}}));
    EXPECT_EQ(*s[1].punct(), (Punct{':', Spacing::Alone, Span{5}}));
    // The same tokens as the lexer gives for "::x".
    TokenStream from_text = lexed("::x");
    // Only the spacing is compared, because the built tokens carry span 5 and the lexed ones do
    // not.
    EXPECT_EQ(s[0].punct()->spacing, from_text[0].punct()->spacing);
    EXPECT_EQ(s[1].punct()->spacing, from_text[1].punct()->spacing);
}

TEST(TokenModel, CompileErrorsSitAtTheMessageSpans) {
    Error e = Error::between(Span{1}, Span{2}, "first");
    // Adds a second message to the same error. Each message becomes a compile_error! call of its
    // own in the output.
    e.combine(Error::at(Span{3}, "second \"quoted\""));
    TokenStream out = e.to_compile_error();
    EXPECT_EQ(to_compact_source(out),
              "::core::compile_error! { \"first\" } ::core::compile_error! { \"second "
              "\\\"quoted\\\"\" }");
    // Each message gives eight trees: two colons, `core`, two colons, `compile_error`, `!` and the
    // brace group. So the second message begins at index 8 and its group is at 15.
    ASSERT_EQ(out.size(), 16u);
    // Path and bang at the start span, the brace group and its literal at the end span.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(out[i].span(), Span{1}) << i;
    const Group* body = out[7].group();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->delimiter, Delimiter::Brace);
    EXPECT_EQ(body->span, Span{2});
    EXPECT_EQ(body->span_open, Span{2});
    EXPECT_EQ(body->span_close, Span{2});
    ASSERT_EQ(body->stream.size(), 1u);
    EXPECT_EQ(body->stream[0].span(), Span{2});
    // The literal's text includes its quotes and escapes, so string_value is needed to get the
    // message back.
    EXPECT_EQ(string_value(body->stream[0].literal()->text), "first");
    EXPECT_EQ(out[8].span(), Span{3});
    // This message was made with a single span, which serves as both start and end, so its path
    // and its group share span 3.
    EXPECT_EQ(out[15].span(), Span{3});
    EXPECT_EQ(string_value(out[15].group()->stream[0].literal()->text), "second \"quoted\"");
}

TEST(TokenModel, PrintedSourceLexesToTheSameTrees) {
    const char* sources[] = {
        "#[get(\"/x\")] pub async fn index(a: &'a str, b: Vec<u8>) -> impl Responder { a }",
        "impl ::tarvo_web::dev::HttpServiceFactory for index { fn register(self, __config: "
        "&mut tarvo_web::dev::AppService) { let __resource = ::tarvo_web::Resource::new(\"/\"); "
        "} }",
        "x.0.1 + -y * !z && &w; a..=b; c::<D>(); 'l: loop { break 'l; } r#type",
        "mod m { //! inner\n /// outer\n fn f() {} }",
    };
    for (const char* src : sources) {
        TokenStream t = lexed(src);
        // Both printers must keep apart tokens that would fuse when lexed again, such as `&&` and
        // the `&` after it. Layout may differ from the source.
        for (const std::string& printed : {to_source(t), to_compact_source(t)}) {
            EXPECT_EQ(tarvo::testing::token_shape(lexed(printed)), tarvo::testing::token_shape(t))
                << printed;
        }
    }
    EXPECT_EQ(to_source(lexed("fn f() { a; b }")), "fn f() {\n    a;\n    b\n}");
}

TEST(TokenModel, DumpPrintsNoneGroupsAndSpansWithoutAPlace) {
    TokenStream inner;
    // The literal holds a backslash, a line feed and a carriage return. The dump has to escape all
    // three so that each token stays on one line.
    TokenBuilder(inner, Span{}).ident("a").literal("\"x\\y\ny\r\"");
    TokenStream s;
    TokenBuilder(s, Span{}).group(Delimiter::None, std::move(inner)).punct('+', Spacing::Joint);
    // The map has no files and the tokens have default spans, which the dump shows as 0:0.
    SourceMap map;
    EXPECT_EQ(dump_tokens(s, map),
              "0:0 open none\n0:0 ident a\n0:0 literal \"x\\\\y\\ny\\r\"\n0:0 close none\n"
              "0:0 punct + joint\n");
}

TEST(TokenModel, DeepStreamsAreCopiedComparedAndDestroyed) {
    // As deep as the lexer allows.
    std::string text = std::string(kMaxGroupDepth, '(') + std::string(kMaxGroupDepth, ')');
    TokenStream t = lexed(text);
    // Copying, comparing and destroying the stream must each cope with kMaxGroupDepth nested
    // groups.
    TokenStream copy = t;
    EXPECT_EQ(copy, t);
    SourceMap map;
    // The lambda is called on the spot to build the expected dump: an open line for every level,
    // then as many close lines, with nothing between them.
    EXPECT_EQ(dump_tokens(copy, map), [] {
        std::string d;
        for (std::size_t i = 0; i < kMaxGroupDepth; ++i)
            d += "0:0 open (\n";
        for (std::size_t i = 0; i < kMaxGroupDepth; ++i)
            d += "0:0 close )\n";
        return d;
    }());
}

}  // namespace
}  // namespace tarvo::syntax
