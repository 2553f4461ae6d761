// Handlers as deep as the lexer lets a file nest (256 delimiters, the body's
// braces included) expand, for every construct that nests: blocks,
// parentheses, closures with and without block bodies, `if` inside `if`,
// `else if` chains, prefix operators, `return return ...`, references in
// types. A stream deeper than the grammar's limit, which only a host can
// build, is refused with the limit's message at the group that exceeds it.
#include <gtest/gtest.h>

#include <string>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::codegen {
namespace {

std::string times(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// Expands `#[get("/x")]` on the item.
Expansion expand_get(const TokenStream& item) {
    TokenStream args;
    syntax::TokenBuilder(args, Span{1}).literal("\"/x\"");
    return expand("get", args, item, Span{1});
}

// The output text, or the panic.
std::string text_of(const Expansion& out) {
    return out.ok() ? syntax::to_compact_source(*out.tokens) : "panic: " + out.panic_message;
}

TokenStream lexed(const std::string& text) {
    syntax::SourceMap map;
    auto file = map.add_file("handler.rs", text);
    auto tokens = syntax::lex_file(map, file);
    EXPECT_TRUE(tokens) << text.substr(0, 60);
    return tokens ? std::move(tokens).value() : TokenStream{};
}

struct DeepCase {
    const char* construct;
    std::string body;  // inside the handler's braces
};

TEST(RouteDepth, HandlersAsDeepAsTheLexerAllowsExpand) {
    // The body's braces are one of the 256 delimiters.
    const std::size_t n = syntax::kMaxGroupDepth - 1;
    const DeepCase cases[] = {
        {"blocks", times("{", n) + "0" + times("}", n)},
        {"parentheses", times("(", n) + "0" + times(")", n)},
        {"brackets", times("[", n) + "0" + times("]", n)},
        {"closures with blocks", times("move || {", n) + "0" + times("}", n)},
        {"closures", times("|x| ", syntax::kMaxGroupDepth) + "0"},
        {"nested if", times("if a {", n) + "0" + times("}", n)},
        {"else if chain",
         "if a { 0 }" + times(" else if a { 0 }", syntax::kMaxGroupDepth) + " else { 1 }"},
        {"prefix operators", times("!", syntax::kMaxGroupDepth) + "a"},
        {"return return", times("return ", syntax::kMaxGroupDepth) + "0"},
        {"match arms", times("match a { _ => ", n) + "0" + times(" }", n)},
        {"references", "let r: " + times("&", syntax::kMaxGroupDepth) + "u8 = x;"},
        {"mixed", times("{ (|| [", n / 3) + "0" + times("])() }", n / 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.construct);
        const Expansion expanded = expand_get(lexed("async fn h() -> String { " + c.body + " }"));
        const std::string out = text_of(expanded);
        EXPECT_TRUE(expanded.answer.errors.empty()) << out.substr(0, 300);
        EXPECT_NE(out.find("struct h"), std::string::npos) << out.substr(0, 300);
    }
}

TEST(RouteDepth, DeeperThanTheLimitIsRefusedWithItsMessage) {
    TokenStream body;
    syntax::TokenBuilder(body, Span{1}).literal("0");
    for (std::uint32_t i = 0; i < syntax::kMaxDepth + 10; ++i) {
        TokenStream outer;
        syntax::TokenBuilder(outer, Span{1}).group(syntax::Delimiter::Brace, std::move(body));
        body = std::move(outer);
    }
    TokenStream item;
    syntax::TokenBuilder(item, Span{1})
        .ident("fn")
        .ident("h")
        .group(syntax::Delimiter::Parenthesis, {})
        .group(syntax::Delimiter::Brace, std::move(body));
    const Expansion expanded = expand_get(item);
    ASSERT_TRUE(expanded.ok()) << expanded.panic_message;
    ASSERT_FALSE(expanded.answer.errors.empty()) << text_of(expanded).substr(0, 200);
    EXPECT_EQ(expanded.answer.errors[0].text, syntax::kDepthMessage);
}

}  // namespace
}  // namespace tarvo::codegen
