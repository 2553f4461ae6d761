// The generated code is Rust: every successful case of the data files is
// printed, lexed again from the text and parsed as a file of items, which
// must be the unit struct and its HttpServiceFactory implementation; the
// body of `register` is parsed as statements: the handler function, then
// each registration as a `let` with its chain of calls and the call that
// registers it.
#include <gtest/gtest.h>

#include "route_harness.hpp"
#include "tarvo/codegen/route/method.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/stmt.hpp"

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

std::string path_text(const syntax::Expr& e) {
    const auto* p = e.as<syntax::ExprPath>();
    return p ? syntax::to_compact_source(syntax::tokens_of(p->path)) : "<not a path>";
}

// `let __resource = ::tarvo_web::Resource::new(PATH).name(..).guard(..)...to(handler);`:
// the names of the chained methods, innermost first.
std::vector<std::string> registration_chain(const syntax::Local& local) {
    EXPECT_EQ(syntax::to_compact_source(syntax::tokens_of(*local.pat)), "__resource");
    if (!local.init) return {};
    std::vector<std::string> chain;
    const syntax::Expr* e = &*local.init->expr;
    while (const auto* call = e->as<syntax::ExprMethodCall>()) {
        chain.insert(chain.begin(), call->method.text);
        EXPECT_EQ(call->args.size(), 1u) << call->method.text;
        e = &*call->receiver;
    }
    const auto* make = e->as<syntax::ExprCall>();
    EXPECT_TRUE(make && path_text(*make->func) == "::tarvo_web::Resource::new");
    return chain;
}

// `::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);`
void check_register_call(const syntax::Stmt& stmt) {
    const auto* s = std::get_if<syntax::StmtExpr>(&stmt.v);
    ASSERT_TRUE(s && s->semi);
    const auto* call = s->expr.as<syntax::ExprCall>();
    ASSERT_TRUE(call);
    EXPECT_EQ(path_text(*call->func), "::tarvo_web::dev::HttpServiceFactory::register");
    EXPECT_EQ(call->args.size(), 2u);
}

// The body of `register`: the handler function, then per registration a
// `let` and the call of `register`. Gives the number of registrations.
std::size_t check_register_body(const std::vector<syntax::Stmt>& stmts,
                                const syntax::ItemFn& handler) {
    EXPECT_FALSE(stmts.empty());
    if (stmts.empty()) return 0;
    const auto* item = std::get_if<syntax::StmtItem>(&stmts[0].v);
    const syntax::ItemFn* fn = item ? item->item->fn() : nullptr;
    EXPECT_TRUE(fn && fn->sig.ident.text == handler.sig.ident.text &&
                fn->sig.ident.raw == handler.sig.ident.raw);
    std::size_t registrations = 0;
    for (std::size_t i = 1; i + 1 < stmts.size(); i += 2) {
        const auto* local = std::get_if<syntax::Local>(&stmts[i].v);
        EXPECT_TRUE(local);
        if (!local) break;
        auto chain = registration_chain(*local);
        EXPECT_TRUE(chain.size() >= 3 && chain[0] == "name" && chain[1] == "guard" &&
                    chain.back() == "to");
        check_register_call(stmts[i + 1]);
        ++registrations;
    }
    EXPECT_EQ(stmts.size(), 1 + 2 * registrations);
    return registrations;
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

    EXPECT_EQ(check_register_body(reg->stmts, handler), registrations);
}

TEST(GeneratedCode, ParsesAsRustItems) {
    std::size_t checked = 0;
    for (const auto& c : load_cases("success.txt")) {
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
