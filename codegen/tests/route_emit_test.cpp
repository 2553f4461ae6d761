// Route emission and the argument grammar, beyond the data-file cases: the
// nine method entries, printing the arguments back, and the internal checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "route/route.hpp"
#include "route_harness.hpp"
#include "tarvo/support/log_sink.hpp"
#include "tarvo/support/panic.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::test {
namespace {

using route::MethodType;

Call lexed(const std::string& source) {
    Call call;
    EXPECT_TRUE(prepare(call, "case.rs", source));
    return call;
}

TEST(RouteEntries, EveryMethodMacroGuardsWithItsOwnMethod) {
    for (MethodType m : MethodType::kAll) {
        std::string name(m.attribute_name());
        Call call = lexed("#[" + name + "(\"/x\")]\nasync fn h() -> R { R }\n");
        Expansion out = expand(call.entry, call.args, call.item, call.call_site);
        ASSERT_TRUE(out.ok()) << name;
        std::string printed = syntax::to_compact_source(*out.tokens);
        std::string guard = ".guard(::tarvo_web::guard::" + std::string(m.as_str()) + "())";
        EXPECT_NE(printed.find(guard), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Any"), std::string::npos) << printed;
    }
}

TEST(RouteEntries, RouteAndMethodMacroGiveTheSameTokens) {
    Call get = lexed("#[get(\"/t\")]\nasync fn h() -> R { R }\n");
    Call route = lexed("#[route(\"/t\", method = \"GET\")]\nasync fn h() -> R { R }\n");
    auto a = expand(get.entry, get.args, get.item, get.call_site);
    auto b = expand(route.entry, route.args, route.item, route.call_site);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(syntax::to_compact_source(*a.tokens), syntax::to_compact_source(*b.tokens));
}

// Whether `trees` stand one after the other, spans included, somewhere in
// `stream` or in one of its groups.
bool holds_in_order(const TokenStream& stream, const TokenStream& trees) {
    const auto& all = stream.trees();
    if (std::search(all.begin(), all.end(), trees.begin(), trees.end()) != all.end()) return true;
    for (const auto& t : stream)
        if (const auto* g = t.group(); g && holds_in_order(g->stream, trees)) return true;
    return false;
}

// The handler goes back with the very tokens it came with; where it holds a
// group without delimiters (a macro fragment), which the parser reads
// through, it goes back as parsed, through the group, as before.
TEST(RouteEmission, HandlerKeepsItsTokensExceptThroughInvisibleGroups) {
    const Call call = lexed("#[get(\"/x\")]\npub async fn h() -> R { R }\n");
    const Expansion plain = expand(call.entry, call.args, call.item, call.call_site);
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(holds_in_order(*plain.tokens, call.item));

    TokenStream wrapped = call.item;
    TokenStream vis;
    vis.push(wrapped[0]);
    const Span s = wrapped[0].span();
    wrapped[0] = syntax::Group{syntax::Delimiter::None, vis, s, s, s};
    const Expansion through = expand(call.entry, call.args, wrapped, call.call_site);
    ASSERT_TRUE(through.ok());
    EXPECT_FALSE(holds_in_order(*through.tokens, wrapped));
    EXPECT_EQ(*through.tokens, *plain.tokens);
}

// The answer carries what the tokens were built from: the registration of
// each argument set, and the routing package's warnings, which also still
// reach the logging facade.
TEST(RouteAnswer, HoldsRegistrationsAndWarnings) {
    Call call = lexed(
        "#[route(\"/files/*\", method = \"PUT\", method = \"COPY\", guard = \"g::h\")]\n"
        "async fn h() -> R { R }\n");
    std::vector<std::string> logged;
    Expansion out = [&] {
        log::ScopedSink sink([&](const log::Record& r) { logged.emplace_back(r.message); });
        return expand(call.entry, call.args, call.item, call.call_site);
    }();
    ASSERT_TRUE(out.ok()) << out.panic_message;
    EXPECT_TRUE(out.answer.errors.empty());
    ASSERT_EQ(out.answer.registrations.size(), 1u);
    const Registration& r = out.answer.registrations[0];
    EXPECT_EQ(r.methods, (std::vector<std::string>{"PUT", "COPY"}));
    EXPECT_EQ(r.path, "/files/*");
    EXPECT_EQ(r.resource_name, "h");
    EXPECT_EQ(r.guards, std::vector<std::string>{"g::h"});
    EXPECT_EQ(r.handler, "h");
    EXPECT_EQ(r.start, call.call_site);
    ASSERT_EQ(out.answer.warnings.size(), 1u);
    EXPECT_EQ(out.answer.warnings[0].target, "tarvo_router::resource");
    EXPECT_EQ(std::vector<std::string>{std::string(out.answer.warnings[0].message)}, logged);
    EXPECT_EQ(place(call.map, out.answer.warnings[0].span, out.answer.warnings[0].span),
              "1:9-1:19");
}

// A failing call answers with its errors and no registration; a panic
// keeps what was recorded before it.
TEST(RouteAnswer, ErrorsAndPanics) {
    Call bad = lexed("#[get(\"/a\", method = \"GET\")]\nasync fn h() -> R { R }\n");
    Expansion failed = expand(bad.entry, bad.args, bad.item, bad.call_site);
    EXPECT_EQ(
        describe_errors(bad, failed),
        "HTTP method forbidden here; to handle multiple methods, use `route` instead @ 1:13-1:27");
    EXPECT_TRUE(failed.answer.registrations.empty());

    Call refused = lexed("#[routes]\n#[get(\"/x*\")]\n#[get(\"/{\")]\nasync fn h() -> R { R }\n");
    Expansion panicked = expand(refused.entry, refused.args, refused.item, refused.call_site);
    EXPECT_FALSE(panicked.ok());
    EXPECT_EQ(panicked.panic_message, "pattern \"{\" contains malformed dynamic segment");
    EXPECT_EQ(panicked.answer.warnings.size(), 1u);
    EXPECT_TRUE(panicked.answer.registrations.empty());
}

// The scope rewriting parses route arguments and prints them back.
TEST(RouteArgs, PrintsBackExactlyAsParsed) {
    for (const char* args : {R"("/a")", R"("/a",)", R"("/a", name = "x", guard = "g",)",
                             R"x(r#"/a"#, method = "GET", wrap = "W::new(1, 2)")x"}) {
        auto tokens = syntax::lex_at(args, Span{3});
        ASSERT_TRUE(tokens);
        auto parsed = syntax::parse_all<route::RouteArgs>(*tokens, Span{1});
        ASSERT_TRUE(parsed) << args;
        EXPECT_EQ(syntax::tokens_of(*parsed), *tokens) << args;
    }
}

TEST(RouteArgs, OptionsKeepSourceOrderAndValidationKeepsListOrder) {
    auto tokens = syntax::lex_at(
        R"("/", guard = "a", wrap = "W", name = "n", guard = "b", wrap = "V", name = "m")",
        Span{3});
    ASSERT_TRUE(tokens);
    auto parsed = syntax::parse_all<route::RouteArgs>(*tokens, Span{1});
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->options.size(), 6u);
    auto args = route::Args::make(std::move(parsed).value(), MethodType::Get, Span{1});
    ASSERT_TRUE(args);
    ASSERT_EQ(args->guards.size(), 2u);
    EXPECT_EQ(syntax::to_compact_source(args->guards[0]), "a");
    EXPECT_EQ(syntax::to_compact_source(args->guards[1]), "b");
    ASSERT_EQ(args->wrappers.size(), 2u);
    EXPECT_EQ(syntax::to_compact_source(args->wrappers[0]), "W");
    EXPECT_EQ(syntax::to_compact_source(args->wrappers[1]), "V");
    ASSERT_TRUE(args->resource_name);
    EXPECT_EQ(args->resource_name->value(), "m");
    ASSERT_EQ(args->methods.size(), 1u);
    EXPECT_EQ(args->methods[0], route::MethodTypeExt::standard(MethodType::Get));
    // Parsed from the literals' contents: every token at its literal's span.
    for (const auto& t : syntax::tokens_of(args->guards[0]))
        EXPECT_EQ(t.span(), Span{3});
}

TEST(RouteEmission, EmptyMethodSetIsAnInternalError) {
    Call call = lexed("#[get(\"/x\")]\nasync fn h() -> R { R }\n");
    auto ast = syntax::parse_all<syntax::ItemFn>(call.item, call.call_site);
    auto route_args = syntax::parse_all<route::RouteArgs>(call.args, call.call_site);
    ASSERT_TRUE(ast && route_args);
    // Args built for `route` without a method option: nothing to guard with.
    auto args = route::Args::make(std::move(route_args).value(), std::nullopt, call.call_site);
    ASSERT_TRUE(args);
    std::vector<route::Args> sets;
    sets.push_back(std::move(args).value());
    auto built = route::Route::multiple(std::move(sets), std::move(ast).value(), call.call_site);
    ASSERT_TRUE(built);
    TokenStream out;
    try {
        built->to_tokens(out);
        FAIL() << "no panic";
    } catch (const Panic& p) {
        EXPECT_EQ(p.message(), "Args::methods should not be empty");
    }
}

}  // namespace
}  // namespace tarvo::codegen::test
