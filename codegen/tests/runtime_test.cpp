/*
 * Drives `expand` for the `main` and `test` entries, which put a runtime attribute in front of the
 * item they are given, and checks the order of the macro table, the answer to an unknown entry and
 * the layout of compile errors. The input is built token by token instead of being lexed, with one
 * span for the item and another for the call site. The span of each output token therefore tells
 * whether it was generated or passed through. Text is compared in compact printed form, and spans
 * and spacing are checked on the tokens themselves.
 */
#include <gtest/gtest.h>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/print.hpp"

namespace tarvo::codegen {
namespace {

using syntax::Delimiter;
using syntax::Punct;
using syntax::Spacing;
using syntax::TokenBuilder;
using syntax::TokenTree;

// The values only have to differ from each other, and from the small spans of the error test
// below.
constexpr Span kCallSite{7};
constexpr Span kItem{42};

// Gives `async fn main() {}`, which is five token trees: three identifiers and two empty groups.
// The index arithmetic in the tests below builds on its size.
TokenStream sample_item() {
    TokenStream body;
    TokenStream item;
    TokenBuilder(item, kItem)
        .ident("async")
        .ident("fn")
        .ident("main")
        .group(Delimiter::Parenthesis, {})
        .group(Delimiter::Brace, std::move(body));
    return item;
}

// Every token of the stream, groups included, with its span, depth first.
void collect_spans(const TokenStream& s, std::vector<Span>& out) {
    for (const auto& t : s) {
        out.push_back(t.span());
        if (const auto* g = t.group()) collect_spans(g->stream, out);
    }
}

// The argument `system = "x"` leaves no trace in the expected text: the attribute names the
// runtime's own System path for both entries.
TEST(Runtime, MainAndTestPutTheRuntimeAttributeBeforeTheItem) {
    for (std::string_view entry : {"main", "test"}) {
        TokenStream args;
        TokenBuilder(args, kItem).ident("system").punct('=').string("x");
        Expansion out = expand(entry, args, sample_item(), kCallSite);
        ASSERT_TRUE(out.ok()) << out.panic_message;
        EXPECT_EQ(syntax::to_compact_source(*out.tokens),
                  "#[::tarvo_web::rt::" + std::string(entry) +
                      "(system = \"::tarvo_web::rt::System\")] async fn main() {}");

        // The attribute is ours (call site); the item keeps its own spans.
        const TokenStream& tokens = *out.tokens;
        // The attribute is two trees, `#` and the bracket group, so the item starts at index 2.
        ASSERT_EQ(tokens.size(), 2u + sample_item().size());
        std::vector<Span> attr_spans;
        TokenStream attr;
        attr.push(tokens[0]);
        attr.push(tokens[1]);
        collect_spans(attr, attr_spans);
        for (Span s : attr_spans)
            EXPECT_EQ(s, kCallSite);
        for (std::size_t i = 2; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i], sample_item()[i - 2]);
    }
}

// Empty arguments and an empty item still expand, which leaves just the attribute to look at.
TEST(Runtime, PathSeparatorsAreJointThenAlone) {
    Expansion out = expand("main", {}, {}, kCallSite);
    ASSERT_TRUE(out.ok());
    const auto& inner = (*out.tokens)[1].group()->stream;
    ASSERT_TRUE(inner[0].is_punct(':'));
    EXPECT_EQ(inner[0].punct()->spacing, Spacing::Joint);
    EXPECT_EQ(inner[1].punct()->spacing, Spacing::Alone);
    // The last tree inside the brackets is the parenthesised option; its index 0 is `system` and
    // index 1 the equals sign.
    const auto& option = inner[inner.size() - 1].group()->stream;
    EXPECT_EQ(option[1].punct()->spacing, Spacing::Alone);  // "="
}

// Compares the whole list, so adding, dropping or moving an entry has to be matched here.
TEST(Table, FourteenEntriesInOrder) {
    std::vector<std::string> names;
    for (const auto& e : macro_table())
        names.emplace_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"route", "routes", "get", "post", "put", "delete",
                                               "head", "connect", "options", "trace", "patch",
                                               "scope", "main", "test"}));
}

TEST(Expand, UnknownEntryIsReportedNotThrown) {
    Expansion out = expand("nope", {}, {}, kCallSite);
    EXPECT_FALSE(out.ok());
    EXPECT_EQ(out.panic_message, "unknown attribute `nope`");
}

TEST(InputAndCompileError, ItemFirstThenOneInvocationPerMessage) {
    // The first message runs from span 3 to span 4, and the combined one has span 5 at both ends,
    // so every part of the output can be told apart.
    syntax::Error e = syntax::Error::between(Span{3}, Span{4}, "first");
    e.combine(syntax::Error::at(Span{5}, "second \"quoted\""));
    TokenStream out = input_and_compile_error(sample_item(), e);
    EXPECT_EQ(syntax::to_compact_source(out),
              "async fn main() {} ::core::compile_error! { \"first\" } "
              "::core::compile_error! { \"second \\\"quoted\\\"\" }");
    // "::core::compile_error!" at the start span, the brace group and literal at the end span.
    std::size_t base = sample_item().size();
    // `::core::compile_error!` is seven trees, as each `::` counts as two. With an item of five
    // trees they take indexes 5 to 11, the brace group is 12, and the second invocation starts at
    // 13, which is base + 8.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(out[base + i].span(), Span{3});
    EXPECT_EQ(out[base + 7].span(), Span{4});
    EXPECT_EQ(out[base + 7].group()->stream[0].span(), Span{4});
    EXPECT_EQ(out[base + 8].span(), Span{5});
}

}  // namespace
}  // namespace tarvo::codegen
