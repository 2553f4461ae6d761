// The generated code is Rust: every successful case of the data files is
// printed, lexed again from the text and parsed as a file of items, which
// must be the unit struct and its HttpServiceFactory implementation; the
// body of `register` is parsed as statements: the handler function, then
// each registration as a `let` with its chain of calls and the call that
// registers it.
#include <gtest/gtest.h>

#include "route/method.hpp"
#include "route_harness.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/syntax/grammar.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/tree.hpp"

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

using syntax::NodeKind;
using syntax::SyntaxTree;

std::string path_text(const SyntaxTree& t, std::uint32_t e) {
    return t.kind(e) == NodeKind::ExprPath ? syntax::to_compact_source(t.tokens(e))
                                           : "<not a path>";
}

// The operands of a call or method call after its first child (the callee
// or the receiver).
std::size_t call_args(const SyntaxTree& t, std::uint32_t call) {
    return t.children(call).size() - 1;
}

// `let __resource = ::tarvo_web::Resource::new(PATH).name(..).guard(..)...to(handler);`:
// the names of the chained methods, innermost first.
std::vector<std::string> registration_chain(const SyntaxTree& t, std::uint32_t local) {
    auto parts = t.children(local);
    if (parts.size() != 2) {
        ADD_FAILURE() << "a `let` with a pattern and an initialiser";
        return {};
    }
    EXPECT_EQ(syntax::to_compact_source(t.tokens(parts[0])), "__resource");
    std::vector<std::string> chain;
    std::uint32_t e = parts[1];
    while (t.kind(e) == NodeKind::ExprMethodCall) {
        std::uint32_t receiver = t.children(e)[0];
        // After the receiver's trees: `.`, then the method's name.
        const syntax::TokenStream tokens = t.tokens(e);
        const syntax::Ident* method = tokens[t.tokens(receiver).size() + 1].ident();
        std::string name = method ? method->text : "?";
        chain.insert(chain.begin(), name);
        EXPECT_EQ(call_args(t, e), 1u) << name;
        e = receiver;
    }
    EXPECT_TRUE(t.kind(e) == NodeKind::ExprCall &&
                path_text(t, t.children(e)[0]) == "::tarvo_web::Resource::new");
    return chain;
}

// `::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);`
void check_register_call(const SyntaxTree& t, std::uint32_t stmt) {
    ASSERT_EQ(t.kind(stmt), NodeKind::StmtExpr);
    const syntax::TokenStream tokens = t.tokens(stmt);
    ASSERT_TRUE(!tokens.is_empty() && tokens.trees().back().is_punct(';'));
    auto parts = t.children(stmt);
    ASSERT_EQ(parts.size(), 1u);
    std::uint32_t call = parts[0];
    ASSERT_EQ(t.kind(call), NodeKind::ExprCall);
    EXPECT_EQ(path_text(t, t.children(call)[0]), "::tarvo_web::dev::HttpServiceFactory::register");
    EXPECT_EQ(call_args(t, call), 2u);
}

// The body of `register`: the handler function, then per registration a
// `let` and the call of `register`. Gives the number of registrations.
std::size_t check_register_body(const syntax::TokenStream& body, const syntax::ItemFn& handler) {
    auto tree = SyntaxTree::parse(body, Span{}, syntax::grammar::stmts);
    EXPECT_TRUE(tree);
    if (!tree) return 0;
    const SyntaxTree& t = tree.value();
    auto stmts = t.roots();
    EXPECT_FALSE(stmts.empty());
    if (stmts.empty()) return 0;
    EXPECT_EQ(t.kind(stmts[0]), NodeKind::StmtItem);
    auto fn = syntax::parse_all<syntax::ItemFn>(t.tokens(stmts[0]), Span{});
    EXPECT_TRUE(fn && fn->sig.ident.text == handler.sig.ident.text &&
                fn->sig.ident.raw == handler.sig.ident.raw);
    std::size_t registrations = 0;
    for (std::size_t i = 1; i + 1 < stmts.size(); i += 2) {
        EXPECT_EQ(t.kind(stmts[i]), NodeKind::StmtLocal);
        if (t.kind(stmts[i]) != NodeKind::StmtLocal) break;
        auto chain = registration_chain(t, stmts[i]);
        EXPECT_TRUE(chain.size() >= 3 && chain[0] == "name" && chain[1] == "guard" &&
                    chain.back() == "to");
        check_register_call(t, stmts[i + 1]);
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
