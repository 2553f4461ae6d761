// The generated code is Rust: every successful case of the data files is
// printed, lexed again from the text and parsed as a file of items, which
// must be the unit struct and its HttpServiceFactory implementation, with
// the handler function first inside `register` and then the registrations.
#include <gtest/gtest.h>

#include "route_harness.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/codegen/route/method.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::codegen::test {
namespace {

// Re-lexes the printed output: what the compiler would read.
std::optional<syntax::File> parse_printed(const TokenStream& out) {
    SourceMap map;
    auto file = map.add_file("out.rs", syntax::to_source(out));
    auto lexed = syntax::lex_file(map, file);
    if (!lexed) {
        ADD_FAILURE() << "output does not lex: " << lexed.error().message;
        return std::nullopt;
    }
    auto parsed = syntax::parse_all<syntax::File>(*lexed, Span{});
    if (!parsed) {
        ADD_FAILURE() << "output does not parse: " << parsed.error().messages()[0].text << " at "
                      << map.describe(parsed.error().span());
        return std::nullopt;
    }
    return std::move(parsed).value();
}

// The statements after the handler function: pairs of
// `let __resource = EXPR;` and `::tarvo_web::dev::HttpServiceFactory::register(...);`.
std::size_t count_registrations(syntax::ParseStream& in) {
    std::size_t n = 0;
    while (!in.is_empty()) {
        auto let = in.parse_keyword("let");
        EXPECT_TRUE(let) << "expected a registration";
        if (!let) return n;
        TokenStream statement = in.take_rest();
        std::string text = syntax::to_compact_source(statement);
        auto end = text.find("::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);");
        EXPECT_TRUE(text.starts_with("__resource = ::tarvo_web::Resource::new(")) << text;
        EXPECT_NE(end, std::string::npos) << text;
        n += 1;
        // The rest of this walk is textual: count the remaining `let`s.
        for (auto pos = text.find("; let __resource"); pos != std::string::npos;
             pos = text.find("; let __resource", pos + 1))
            ++n;
    }
    return n;
}

void check_generated(const syntax::File& file, const syntax::ItemFn& handler,
                     std::size_t registrations) {
    const std::string name = syntax::to_compact_source(syntax::tokens_of(handler.sig.ident));
    ASSERT_EQ(file.items.size(), 2u);
    const auto* st = file.items[0].other();
    ASSERT_TRUE(st && st->kind == syntax::ItemKind::Struct);
    EXPECT_EQ(st->vis.kind(), syntax::Visibility::Kind::Public);
    EXPECT_EQ(syntax::to_compact_source(st->tokens), "struct " + name + ";");

    const auto* impl = file.items[1].impl();
    ASSERT_TRUE(impl);
    EXPECT_EQ(syntax::to_compact_source(impl->header),
              "impl ::tarvo_web::dev::HttpServiceFactory for " + name);
    ASSERT_EQ(impl->items.size(), 1u);
    const auto* reg = impl->items[0].fn();
    ASSERT_TRUE(reg);
    EXPECT_EQ(syntax::to_compact_source(syntax::tokens_of(reg->sig)),
              "fn register(self, __config: &mut tarvo_web::dev::AppService)");

    auto body = syntax::parse_all_with(reg->stmts, Span{}, [&](syntax::ParseStream& in) {
        auto inner = syntax::Item::parse(in);
        if (!inner) return Result<std::size_t, syntax::Error>(std::move(inner).take_err());
        const auto* fn = inner->fn();
        EXPECT_TRUE(fn && fn->sig.ident.text == handler.sig.ident.text &&
                    fn->sig.ident.raw == handler.sig.ident.raw);
        return Result<std::size_t, syntax::Error>(count_registrations(in));
    });
    ASSERT_TRUE(body) << body.error().messages()[0].text;
    EXPECT_EQ(*body, registrations);
}

TEST(GeneratedCode, ParsesAsRustItems) {
    std::size_t checked = 0;
    for (const auto& c : load_cases("success.txt")) {
        if (c.section("not-rust")) continue;
        SCOPED_TRACE(c.name);
        Call call;
        ASSERT_TRUE(prepare(call, c.name, c.source));
        auto handler = syntax::parse_all<syntax::ItemFn>(call.item, call.call_site);
        ASSERT_TRUE(handler);
        // One registration per method attribute under `routes`, else one.
        std::size_t registrations = 0;
        for (const auto& attr : handler->attrs)
            if (route::MethodType::from_path(attr.path())) ++registrations;
        if (call.entry != "routes") registrations = 1;

        Expansion out = expand(call.entry, call.args, call.item, call.call_site);
        ASSERT_TRUE(out.ok()) << out.panic_message;
        if (auto file = parse_printed(*out.tokens)) {
            check_generated(*file, *handler, registrations);
            ++checked;
        }
    }
    EXPECT_GE(checked, 10u);
}

}  // namespace
}  // namespace tarvo::codegen::test
