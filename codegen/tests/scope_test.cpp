// The `scope` entry on real source text. Each case is lexed through a source
// map the way a compiler host would see it: the leading attribute is the
// `scope` invocation (its span is the call site, its parenthesised tokens
// the arguments) and everything after it is the item.
#include "scope/scope.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "route_harness.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/literal.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/item.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::codegen {
namespace {

using syntax::Delimiter;
using syntax::SourceMap;
using syntax::TokenTree;

using test::leaf_text;
using test::normalized;

// A case that starts with its #[scope(...)] attribute, cut into a call.
struct Call : test::Call {
    // Whether the source could be cut into a call. The tests assert it before they use the other
    // fields.
    bool ok = false;
};

// Records failure in `ok` instead of asserting, since the fatal GoogleTest assertions work only in
// functions that return void.
Call make_call(std::string_view source) {
    Call call;
    call.ok = test::prepare(call, "case.rs", std::string(source));
    return call;
}

Expansion expand_scope(const Call& call) {
    return expand("scope", call.args, call.item, call.call_site);
}

// The fallback text equals no token of the cases, so a span without a place in the source fails
// the comparison instead of passing unnoticed.
std::string_view source_text(const SourceMap& map, Span span) {
    return test::span_text(map, span).value_or("<no place>");
}

// The texts of the tokens made at the call site, in order, and a failure for
// every other token that is not at the place in the source that holds it.
std::vector<std::string> made_at_call_site(const Call& call, const TokenStream& out) {
    // Walks the output depth first. A token at the call site is collected; any other token must
    // have a span whose source text is the token itself, which shows that it was carried over and
    // not rebuilt elsewhere.
    std::vector<std::string> made;
    for (const auto& t : out) {
        // For a group the two delimiters are checked against the source one by one, so a rewritten
        // attribute must keep the brackets the user typed. Its contents are added in place, which
        // keeps the result in reading order.
        if (const auto* g = t.group()) {
            char open = syntax::open_char(g->delimiter);
            char close = syntax::close_char(g->delimiter);
            EXPECT_EQ(source_text(call.map, g->span_open), std::string(1, open));
            EXPECT_EQ(source_text(call.map, g->span_close), std::string(1, close));
            auto inner = made_at_call_site(call, g->stream);
            made.insert(made.end(), inner.begin(), inner.end());
        } else if (t.span() == call.call_site) {
            made.push_back(leaf_text(t));
        } else {
            EXPECT_EQ(source_text(call.map, t.span()), leaf_text(t))
                << "token at " << call.map.describe(t.span());
        }
    }
    return made;
}

// ---------------------------------------------------------------------------
// Failures: the item as received, then one compile error at its place.

const std::string kTrailingSlash =
    "scopes should not have trailing slashes; see "
    "https://tarvo.rs/docs/scopes#avoid-trailing-slashes";

// Builds the form in which test::describe_errors reports an error: the message, then start and end
// as line:column. Columns count from 1 and the end is exclusive: in `#[scope(prefix = "/a")]` the
// word `prefix` follows eight characters and is six long, hence 1:9-1:15.
std::string at(std::string message, const char* place) {
    return message + " @ " + place;
}

// The arguments are judged first, then the item. A problem with the arguments as a whole is placed
// at the attribute, and any other problem at the first token that does not fit.
TEST(Scope, ReportsEachErrorAtItsPlace) {
    const std::string missing =
        "missing arguments for scope macro, expected: #[scope(\"/prefix\")]";
    const std::string not_lit =
        "argument to scope macro is not a string literal, expected: #[scope(\"/prefix\")]";
    const std::string not_mod = "#[scope] macro must be attached to a module";
    struct ErrorCase {
        const char* name;
        const char* source;
        std::string expected;
    };
    // With `"/a", "/b"` the error is at the comma, 1:13-1:14, since nothing may follow the prefix
    // literal; without a comma it is at the second literal, 1:14-1:18. The trailing slash is
    // looked for in the decoded value, so `\x2F` and a raw string are caught too. For a wrong item
    // the place is after its attributes and visibility: `pub struct S;` is reported at `struct`,
    // column 5. With no item to point at, the attribute's own place is used, 1:1-1:15.
    const std::vector<ErrorCase> cases = {
        {"no arguments", "#[scope]\nmod m {}", at(missing, "1:1-1:9")},
        {"empty parentheses", "#[scope()]\nmod m {}", at(missing, "1:1-1:11")},
        {"second literal", "#[scope(\"/a\", \"/b\")]\nmod m {}", at(not_lit, "1:13-1:14")},
        {"literal without comma", "#[scope(\"/a\" \"/b\")]\nmod m {}", at(not_lit, "1:14-1:18")},
        {"name = value", "#[scope(prefix = \"/a\")]\nmod m {}", at(not_lit, "1:9-1:15")},
        {"number", "#[scope(5)]\nmod m {}", at(not_lit, "1:9-1:10")},
        {"byte string", "#[scope(b\"/a\")]\nmod m {}", at(not_lit, "1:9-1:14")},
        {"slash alone", "#[scope(\"/\")]\nmod m {}", at(kTrailingSlash, "1:9-1:12")},
        {"trailing slash", "#[scope(\"/api/\")]\nmod m {}", at(kTrailingSlash, "1:9-1:16")},
        {"slash by escape", "#[scope(\"/api\\x2F\")]\nmod m {}", at(kTrailingSlash, "1:9-1:19")},
        {"raw trailing slash", "#[scope(r#\"/api/\"#)]\nmod m {}", at(kTrailingSlash, "1:9-1:19")},
        // The arguments are checked before the item is looked at.
        {"trailing slash on a function", "#[scope(\"/a/\")]\nfn f() {}",
         at(kTrailingSlash, "1:9-1:14")},
        {"bad arguments on a struct", "#[scope(5)]\nstruct S;", at(not_lit, "1:9-1:10")},
        {"function", "#[scope(\"/a\")]\nfn f() {}", at(not_mod, "2:1-2:3")},
        {"struct", "#[scope(\"/a\")]\npub struct S;", at(not_mod, "2:5-2:11")},
        {"attributes before the struct", "#[scope(\"/a\")]\n#[derive(Debug)]\nstruct S;",
         at(not_mod, "3:1-3:7")},
        {"no item", "#[scope(\"/a\")]", at(not_mod, "1:1-1:15")},
        {"tokens after the module", "#[scope(\"/a\")]\nmod m {}\nfn f() {}",
         at(not_mod, "3:1-3:3")},
        {"module body that is not items", "#[scope(\"/a\")]\nmod m {\n    let x = 1;\n}",
         at(not_mod, "3:5-3:8")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Call call = make_call(c.source);
        ASSERT_TRUE(call.ok);
        Expansion out = expand_scope(call);
        // A reported error still counts as a successful expansion, because the compile error is
        // part of the returned tokens. Only a refused pattern makes ok() false, as the panic test
        // further down shows.
        ASSERT_TRUE(out.ok()) << out.panic_message;
        EXPECT_EQ(test::describe_errors(call, out), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Rewriting.

struct RewriteCase {
    const char* name;
    // Starts with the `#[scope(...)]` attribute, which is the call itself and so is absent from
    // the expected text.
    const char* source;
    const char* expected;  // the module as the compiler gets it back
};

// Only functions that stand directly in the module are rewritten; impl methods, nested modules and
// inner scopes keep their paths. An attribute changes if its name is an allowed one and its
// arguments fit the route grammar. It is then printed anew, which drops a trailing comma even when
// the prefix is empty. Arguments that do not fit stay untouched, so that the route macro can
// report them. Doc comments show up as `#[doc = "..."]` in the expected text because they are
// already in that form as tokens.
const RewriteCase kRewrites[] = {
    {"options re-printed, trailing comma dropped",
     R"rs(#[scope("/api")]
        mod m {
            #[get("/test", name = "resource_name",)]
            async fn index() -> String { String::new() }
        })rs",
     R"rs(mod m {
            #[get("/api/test", name = "resource_name")]
            async fn index() -> String { String::new() }
        })rs"},
    {"route with methods",
     R"rs(#[scope("/api")]
        mod m {
            #[route("/test", method = "GET", method = "HEAD")]
            async fn index() -> String { String::new() }
        })rs",
     R"rs(mod m {
            #[route("/api/test", method = "GET", method = "HEAD")]
            async fn index() -> String { String::new() }
        })rs"},
    {"every method attribute and ROUTE",
     R"rs(#[scope("/v1")]
        pub mod m {
            #[get("/a")] fn a() {}
            #[post("/b")] fn b() {}
            #[put("/c")] fn c() {}
            #[delete("/d")] fn d() {}
            #[head("/e")] fn e() {}
            #[connect("/f")] fn f() {}
            #[options("/g")] fn g() {}
            #[trace("/h")] fn h() {}
            #[patch("/i")] fn i() {}
            #[ROUTE("/j", method = "GET")] fn j() {}
        })rs",
     R"rs(pub mod m {
            #[get("/v1/a")] fn a() {}
            #[post("/v1/b")] fn b() {}
            #[put("/v1/c")] fn c() {}
            #[delete("/v1/d")] fn d() {}
            #[head("/v1/e")] fn e() {}
            #[connect("/v1/f")] fn f() {}
            #[options("/v1/g")] fn g() {}
            #[trace("/v1/h")] fn h() {}
            #[patch("/v1/i")] fn i() {}
            #[ROUTE("/v1/j", method = "GET")] fn j() {}
        })rs"},
    {"stacked under routes, routes itself untouched",
     R"rs(#[scope("/api")]
        mod m {
            #[routes]
            #[get("/a")]
            #[post("/b", name = "b",)]
            async fn index() -> String { String::new() }
        })rs",
     R"rs(mod m {
            #[routes]
            #[get("/api/a")]
            #[post("/api/b", name = "b")]
            async fn index() -> String { String::new() }
        })rs"},
    {"names that are not routing attributes",
     R"rs(#[scope("/api")]
        mod m {
            #[tarvo_web::get("/a")] fn a() {}
            #[::get("/b")] fn b() {}
            #[r#get("/c")] fn c() {}
            #[GET("/d")] fn d() {}
            #[Get("/e")] fn e() {}
            #[Route("/f", method = "GET")] fn f() {}
            #[routes("/g")] fn g() {}
            #[get("/h")] fn h() {}
        })rs",
     R"rs(mod m {
            #[tarvo_web::get("/a")] fn a() {}
            #[::get("/b")] fn b() {}
            #[r#get("/c")] fn c() {}
            #[GET("/d")] fn d() {}
            #[Get("/e")] fn e() {}
            #[Route("/f", method = "GET")] fn f() {}
            #[routes("/g")] fn g() {}
            #[get("/api/h")] fn h() {}
        })rs"},
    {"arguments the route grammar refuses are left for the route macro",
     R"rs(#[scope("/api")]
        mod m {
            #[get(PATH)] fn a() {}
            #[get("/a", "/b")] fn b() {}
            #[get("/a" "/b")] fn c() {}
            #[get("/a", name)] fn d() {}
            #[get] fn e() {}
            #[get = "/x"] fn f() {}
            #[get()] fn g() {}
        })rs",
     R"rs(mod m {
            #[get(PATH)] fn a() {}
            #[get("/a", "/b")] fn b() {}
            #[get("/a" "/b")] fn c() {}
            #[get("/a", name)] fn d() {}
            #[get] fn e() {}
            #[get = "/x"] fn f() {}
            #[get()] fn g() {}
        })rs"},
    {"other attributes kept in their order",
     R"rs(#[scope("/api")]
        mod m {
            /// Lists the users.
            #[doc = "more"]
            #[get("/users", guard = "auth", wrap = "Logger::default()",)]
            #[inline]
            #[cfg_attr(test, allow(dead_code))]
            #[post("/users")]
            #[my_attr("/not/a/route", 5)]
            #[other("/kept")]
            async fn users() -> String { String::new() }
        })rs",
     R"rs(mod m {
            #[doc = " Lists the users."]
            #[doc = "more"]
            #[get("/api/users", guard = "auth", wrap = "Logger::default()")]
            #[inline]
            #[cfg_attr(test, allow(dead_code))]
            #[post("/api/users")]
            #[my_attr("/not/a/route", 5)]
            #[other("/kept")]
            async fn users() -> String { String::new() }
        })rs"},
    {"option values are any expression, printed as parsed",
     R"rs(#[scope("/api")]
        mod m {
            #[get("/x", name = concat!("a", "b"), guard = { "g" }, unknown = 1 + 2)]
            fn x() {}
        })rs",
     R"rs(mod m {
            #[get("/api/x", name = concat!("a", "b"), guard = { "g" }, unknown = 1 + 2)]
            fn x() {}
        })rs"},
    {"delimiter kept",
     R"rs(#[scope("/api")]
        mod m {
            #[get["/a"]] fn a() {}
            #[get{"/b", name = "b"}] fn b() {}
        })rs",
     R"rs(mod m {
            #[get["/api/a"]] fn a() {}
            #[get{"/api/b", name = "b"}] fn b() {}
        })rs"},
    {"inner attribute of a function body, kept inside",
     R"rs(#[scope("/api")]
        mod m {
            fn a() {
                #![get("/a")]
                let x = 1;
            }
        })rs",
     R"rs(mod m {
            fn a() {
                #![get("/api/a")]
                let x = 1;
            }
        })rs"},
    {"empty prefix still re-emits",
     R"rs(#[scope("")]
        mod m {
            #[get("/a", name = "a",)] fn a() {}
        })rs",
     R"rs(mod m {
            #[get("/a", name = "a")] fn a() {}
        })rs"},
    {"everything but the functions' attributes as it was",
     R"rs(#[scope("/api")]
        /// The API.
        #[allow(unused)]
        pub(crate) mod api {
            #![allow(dead_code)]
            use std::fmt;
            const PATH: &str = "/x";
            static N: u8 = 0;
            struct S;
            type T = u8;
            macro_rules! m { () => {} }
            m!();
            fn plain(x: u8) -> u8 where u8: Copy { x + 1 }
            #[get("/a")]
            pub async fn a<'a, T: fmt::Debug>(t: &'a T) -> impl Responder + 'a { t }
            impl S {
                #[get("/in-impl")]
                fn method(&self) {}
            }
            mod nested {
                #[get("/nested")]
                fn n() {}
            }
            #[scope("/inner")]
            mod inner {
                #[get("/own")]
                fn o() {}
            }
        })rs",
     R"rs(#[doc = " The API."]
        #[allow(unused)]
        pub(crate) mod api {
            #![allow(dead_code)]
            use std::fmt;
            const PATH: &str = "/x";
            static N: u8 = 0;
            struct S;
            type T = u8;
            macro_rules! m { () => {} }
            m!();
            fn plain(x: u8) -> u8 where u8: Copy { x + 1 }
            #[get("/api/a")]
            pub async fn a<'a, T: fmt::Debug>(t: &'a T) -> impl Responder + 'a { t }
            impl S {
                #[get("/in-impl")]
                fn method(&self) {}
            }
            mod nested {
                #[get("/nested")]
                fn n() {}
            }
            #[scope("/inner")]
            mod inner {
                #[get("/own")]
                fn o() {}
            }
        })rs"},
};

TEST(Scope, RewritesTheRoutingAttributesOfTheModulesFunctions) {
    for (const auto& c : kRewrites) {
        SCOPED_TRACE(c.name);
        Call call = make_call(c.source);
        ASSERT_TRUE(call.ok);
        Expansion out = expand_scope(call);
        ASSERT_TRUE(out.ok()) << out.panic_message;
        // Both sides are brought to the same compact form, so the indentation and line breaks in
        // the table do not matter. Spans are not compared here; a later test does that.
        EXPECT_EQ(syntax::to_compact_source(*out.tokens), normalized(c.expected));
    }
}

// Where there is nothing to rewrite, the answer must equal the input token for token, not merely
// print the same.
TEST(Scope, ReturnsModulesWithoutRoutesExactlyAsReceived) {
    // The large module holds the near misses: routing attributes in a nested module, an impl and a
    // trait, and one on `fn declared();`, which has no body. The `doc` value looks like a broken
    // pattern but is harmless, as a `name = value` attribute has no argument list to read a path
    // from.
    const char* const cases[] = {
        "#[scope(\"/api\")]\nmod name;",
        "#[scope(\"/api\")]\npub mod name;",
        "#[scope(\"/api\")]\nmod m {}",
        R"rs(#[scope("/api")]
           #[cfg(test)]
           mod m {
               #![allow(unused)]
               mod nested { #[get("/x")] fn f() {} }
               impl S { #[get("/y")] fn g(&self) {} }
               trait T { #[get("/z")] fn h(); }
               #[get("/decl")] fn declared();
               #[doc = "/{not a pattern"] fn doc() {}
               #[cfg(feature = "x")] fn cfg() {}
           })rs",
    };
    for (const char* source : cases) {
        SCOPED_TRACE(source);
        Call call = make_call(source);
        ASSERT_TRUE(call.ok);
        Expansion out = expand_scope(call);
        ASSERT_TRUE(out.ok()) << out.panic_message;
        // The item does not include the scope attribute, so that attribute must be missing from
        // the output as well.
        EXPECT_EQ(*out.tokens, call.item);  // spans and spacing included
    }
}

// The joined path is the prefix followed by the route's path, nothing added
// or taken away between them, whatever the literals' quoting.
TEST(Scope, JoinsPrefixAndPathAsTheyAre) {
    // Prefix and path are Rust literals as written in the source, quotes included, while the
    // joined text is the decoded value.
    struct Seam {
        const char* prefix;
        const char* path;
        const char* joined;
    };
    // No slash is added or merged: "/api" and "hello" give /apihello, and "/api" with an empty
    // path gives /api. Quoting has no influence either, as a raw prefix joins a path with a quote
    // in it, and an escaped prefix becomes the two UTF-8 bytes of its accented letter.
    const Seam seams[] = {
        {R"("/api")", R"("/hello")", "/api/hello"},
        {R"("/api")", R"("hello")", "/apihello"},
        {R"("/api")", R"("/")", "/api/"},
        {R"("/api")", R"("")", "/api"},
        {R"("api")", R"("/x")", "api/x"},
        {R"("")", R"("/x")", "/x"},
        {R"("")", R"("")", ""},
        {R"("/a/b")", R"("/c/{id}")", "/a/b/c/{id}"},
        {R"(r"/raw")", R"(r#"/q"u"#)", "/raw/q\"u"},
        {R"("/caf\u{e9}")", R"("/\x41")", "/caf\xc3\xa9/A"},
        // Neither the prefix nor the joined path is checked here: the route
        // macro validates the joined path when it expands the attribute.
        {R"("/{id")", R"("/x")", "/{id/x"},
    };
    for (const auto& s : seams) {
        // Puts the two literals into a module with a single function and a single attribute, which
        // is what the fixed indexes below rely on.
        std::string source =
            std::string("#[scope(") + s.prefix + ")]\nmod m {\n#[get(" + s.path + ")] fn f() {}\n}";
        SCOPED_TRACE(source);
        Call call = make_call(source);
        ASSERT_TRUE(call.ok);
        Expansion out = expand_scope(call);
        ASSERT_TRUE(out.ok()) << out.panic_message;
        auto module = syntax::parse_all<syntax::ItemMod>(*out.tokens, call.call_site);
        ASSERT_TRUE(module.ok());
        // The first item is the function `f` and its first attribute is the rewritten `get`; the
        // list holds that attribute's arguments.
        const syntax::MetaList* list = module->items.at(0).fn()->attrs.at(0).meta.list();
        ASSERT_NE(list, nullptr);
        // Without options the new literal is the only argument, with no comma after it.
        ASSERT_EQ(list->tokens.size(), 1u);
        const syntax::Literal* lit = list->tokens[0].literal();
        ASSERT_NE(lit, nullptr);
        // Compares decoded values, so the test does not depend on how the new literal is quoted or
        // escaped.
        EXPECT_EQ(syntax::string_value(lit->text), std::optional<std::string>(s.joined));
    }
}

// Generated tokens belong to the macro call, while everything the user wrote keeps its place so
// that later compiler messages point at the right line.
TEST(Scope, NewLiteralAndCommasAtTheCallSiteEverythingElseFromTheSource) {
    Call call = make_call(R"rs(#[scope("/api")]
        #[allow(unused)]
        mod m {
            #[inline]
            #[get("/a", name = "a", guard = "g",)]
            fn a() -> u8 { 1 }
            #[route("/b", method = "GET")]
            fn b() {}
            const C: u8 = 0;
        })rs");
    ASSERT_TRUE(call.ok);
    Expansion out = expand_scope(call);
    ASSERT_TRUE(out.ok()) << out.panic_message;
    // In source order: `get` has two options, so its new literal comes with two commas, and the
    // trailing comma of the source is gone; `route` has one option and one comma. The option
    // names, values and equals signs are missing from the list because they keep their source
    // spans.
    std::vector<std::string> expected = {R"("/api/a")", ",", ",", R"("/api/b")", ","};
    // The helper also checks all other tokens against the source while it collects these.
    EXPECT_EQ(made_at_call_site(call, *out.tokens), expected);
}

// Looks at the separators themselves, since spacing does not show up in the comparison by text.
TEST(Scope, CommasMadeForOptionsStandAlone) {
    Call call =
        make_call("#[scope(\"/api\")]\nmod m { #[get(\"/a\",name=\"a\",guard=\"g\")] fn a() {} }");
    ASSERT_TRUE(call.ok);
    Expansion out = expand_scope(call);
    ASSERT_TRUE(out.ok()) << out.panic_message;
    auto module = syntax::parse_all<syntax::ItemMod>(*out.tokens, call.call_site);
    ASSERT_TRUE(module.ok());
    // Refers into `module`, which has to stay alive while the loop runs.
    const TokenStream& inside = module->items.at(0).fn()->attrs.at(0).meta.list()->tokens;
    int commas = 0;
    for (const auto& t : inside) {
        if (!t.is_punct(',')) continue;
        ++commas;
        EXPECT_EQ(t.punct()->spacing, syntax::Spacing::Alone);
        EXPECT_EQ(t.span(), call.call_site);
    }
    // Two options need two separators. The count also keeps the test from passing when the loop
    // meets no comma.
    EXPECT_EQ(commas, 2);
}

// ---------------------------------------------------------------------------
// A refused pattern ends the whole call: no tokens, the parser's message.

TEST(Scope, RefusedPatternPanicsWithoutTokens) {
    // Unlike the errors above, this outcome returns no item: the expansion fails as a whole and
    // carries just the parser's message.
    struct PanicCase {
        const char* name;
        const char* source;
        const char* message;
    };
    // One bad path is enough, even after a function that was fine. The pattern is read before the
    // options, so `bogus` is never reported, and before the attribute's name is considered, so
    // `my_attr` and the inner `note` fail just like a routing attribute. The message leaves out
    // the leading slash: "/{id" is reported as "{id".
    const PanicCase cases[] = {
        {"routing attribute", "#[scope(\"/api\")]\nmod m { #[get(\"/{id\")] fn f() {} }",
         "pattern \"{id\" contains malformed dynamic segment"},
        {"after a good function",
         "#[scope(\"/api\")]\nmod m { #[get(\"/ok\")] fn a() {} #[post(\"/{x\")] fn b() {} }",
         "pattern \"{x\" contains malformed dynamic segment"},
        {"routing attribute whose options are bad",
         "#[scope(\"/api\")]\nmod m { #[route(\"/{tail:.*}*\", bogus)] fn f() {} }",
         "custom regex is not supported for tail match"},
        {"attribute that is not a routing one",
         "#[scope(\"/api\")]\nmod m { #[my_attr(\"/{id\")] fn f() {} }",
         "pattern \"{id\" contains malformed dynamic segment"},
        {"inner attribute", "#[scope(\"/api\")]\nmod m { fn f() { #![note(\"/{id\", 1)] } }",
         "pattern \"{id\" contains malformed dynamic segment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Call call = make_call(c.source);
        ASSERT_TRUE(call.ok);
        Expansion out = expand_scope(call);
        // ok() has to be false here; the cases further up that return a compile error have it
        // true.
        EXPECT_FALSE(out.ok());
        EXPECT_EQ(out.panic_message, c.message);
    }
}

// ---------------------------------------------------------------------------
// The two per-attribute operations on their own.

syntax::Attribute attribute(std::string_view text) {
    // All tokens get the same default span, so the comparisons in the tests below come down to the
    // tokens' content.
    auto tokens = syntax::lex_at(text, Span{});
    EXPECT_TRUE(tokens.ok());
    auto attr = syntax::parse_all<syntax::Attribute>(tokens.value(), Span{});
    EXPECT_TRUE(attr.ok()) << text;
    // After a recorded failure the caller goes on with an empty attribute, as this function has to
    // return something and cannot use a fatal assertion.
    return attr.ok() ? std::move(attr).value() : syntax::Attribute{};
}

// The eleven names are the nine methods plus `route` and `ROUTE`.
TEST(Scope, AllowedMethodsAreElevenExactNames) {
    // Only the name counts. The attribute may have no arguments, be of the form `name = value` or
    // be an inner one, and is still allowed; whether it can be rewritten is decided later by
    // modify_attribute_with_scope.
    const char* const allowed[] = {"#[get]",     "#[post]",         "#[put]",     "#[delete]",
                                   "#[head]",    "#[connect]",      "#[options]", "#[trace]",
                                   "#[patch]",   "#[route]",        "#[ROUTE]",   "#[get(\"/x\")]",
                                   "#[get = 1]", "#![route(\"/\")]"};
    for (const char* text : allowed)
        EXPECT_TRUE(scope::has_allowed_methods_in_scope(attribute(text))) << text;
    // The name must be a single plain identifier in the exact case. A raw identifier, a leading
    // `::` or a qualified path is refused, and so are `routes` and `scope`, which are entries of
    // the macro table but not routing attributes with a path to prefix.
    const char* const refused[] = {"#[routes]", "#[GET]",      "#[Get]",
                                   "#[Route]",  "#[r#get]",    "#[r#route]",
                                   "#[::get]",  "#[web::get]", "#[tarvo_web::route]",
                                   "#[gets]",   "#[scope]",    "#[get::x]"};
    for (const char* text : refused)
        EXPECT_FALSE(scope::has_allowed_methods_in_scope(attribute(text))) << text;
}

TEST(Scope, ModifyAttributeLeavesWhatItCannotRewrite) {
    Span call_site{};
    // Either the name is allowed but there is no argument list that starts with a string, or, as
    // with `other`, the arguments would fit the route grammar but the name is not allowed.
    const char* const unchanged[] = {"#[inline]", "#[doc = \"x\"]",
                                     "#[get]",    "#[get = \"/x\"]",
                                     "#[get(1)]", "#[other(\"/x\", name = \"y\")]"};
    for (const char* text : unchanged) {
        auto attr = attribute(text);
        EXPECT_EQ(syntax::tokens_of(scope::modify_attribute_with_scope(attr, "/p", call_site)),
                  syntax::tokens_of(attr))
            << text;
    }
    // The inner `!` and the square brackets survive the rewrite, while the trailing comma is
    // dropped: "/p" and "/x" become "/p/x" as the only argument.
    auto rewritten =
        scope::modify_attribute_with_scope(attribute("#![route[\"/x\",]]"), "/p", call_site);
    EXPECT_EQ(syntax::to_compact_source(syntax::tokens_of(rewritten)),
              normalized("#![route[\"/p/x\"]]"));
}

// ---------------------------------------------------------------------------
// End to end, the way the compiler goes on after the scope: each function of
// the returned module is expanded by its first routing attribute in turn.

bool is_route_entry(const syntax::Attribute& attr) {
    // get_ident gives null for a path that is not one identifier, and the raw form is turned away
    // as well, so callers may dereference get_ident on an attribute that passed.
    const syntax::Ident* id = attr.path().get_ident();
    if (!id || id->raw) return false;
    // `routes` is added by hand because the scope leaves it alone, yet it starts an expansion of
    // its own.
    return id->text == "routes" || scope::has_allowed_methods_in_scope(attr);
}

// What came of expanding every routed function of a module, in source order. A function adds
// either its paths or one panic message.
struct Expanded {
    // One entry per registration, so a function under `routes` can add several.
    std::vector<std::string> paths;
    std::vector<std::string> panics;
};

// Plays the part of the compiler after the scope has returned: takes the module apart again and
// runs the routing macro of each function.
Expanded expand_routes_of(const TokenStream& module_tokens, Span call_site) {
    Expanded result;
    auto module = syntax::parse_all<syntax::ItemMod>(module_tokens, call_site);
    EXPECT_TRUE(module.ok());
    if (!module.ok()) return result;
    for (auto& item : module->items) {
        syntax::ItemFn* fn = item.fn();
        // Only functions directly in the module are expanded; other items, nested modules
        // included, are passed over.
        if (!fn) continue;
        auto& attrs = fn->attrs;
        // The topmost routing attribute is the one to run. For stacked attributes that is
        // `routes`, and the method attributes below it stay on the function for that entry to
        // read.
        auto it = std::find_if(attrs.begin(), attrs.end(), is_route_entry);
        if (it == attrs.end()) continue;
        // The attribute is moved out before the erase, which would destroy it, and is erased
        // because a macro receives its item without the attribute that called it.
        syntax::Attribute macro = std::move(*it);
        attrs.erase(it);
        // Stays empty for an attribute without a list, such as `#[routes]`.
        TokenStream args;
        if (const auto* list = macro.meta.list()) args = list->tokens;
        // `ROUTE` stands for the `route` macro imported under that name.
        std::string name = macro.path().get_ident()->text;
        // The macro table has no `ROUTE` entry, so without this step the call would end as an
        // unknown attribute.
        if (name == "ROUTE") name = "route";
        // The span of the attribute's `#` serves as the call site of this expansion.
        Expansion out = expand(name, args, syntax::tokens_of(*fn), macro.pound.span);
        if (!out.ok()) {
            result.panics.push_back(out.panic_message);
            continue;
        }
        // `answer` holds the outcome in decoded form, so the registered paths can be read without
        // parsing the generated code.
        for (const auto& registration : out.answer.registrations)
            result.paths.push_back(registration.path);
        // The message operand is evaluated only when the check fails, and then the list has a
        // first entry to read.
        EXPECT_TRUE(out.answer.errors.empty()) << out.answer.errors.front().text;
    }
    return result;
}

TEST(ScopeEndToEnd, RoutesRegisterTheJoinedPaths) {
    // Covers a single method, several methods on one path, stacked attributes, the renamed macro
    // with an empty path, and a nested module whose route must not appear in the result.
    Call call = make_call(R"rs(#[scope("/api")]
        mod api {
            #[get("/users", name = "users",)]
            async fn users() -> String { String::new() }

            #[route("/items/{id}", method = "GET", method = "PUT")]
            async fn item() -> String { String::new() }

            #[routes]
            #[get("/a")]
            #[post("b")]
            async fn stacked() -> String { String::new() }

            #[ROUTE("", method = "DELETE")]
            async fn root() -> String { String::new() }

            mod nested {
                #[get("/nested")]
                async fn n() -> String { String::new() }
            }
        })rs");
    ASSERT_TRUE(call.ok);
    Expansion scoped = expand_scope(call);
    ASSERT_TRUE(scoped.ok()) << scoped.panic_message;
    Expanded routes = expand_routes_of(*scoped.tokens, call.call_site);
    EXPECT_TRUE(routes.panics.empty());
    // Four functions give five paths, as the stacked one registers twice. `item` has two methods
    // but one path and counts once, "b" without a slash joins to "/apib", and the empty path
    // leaves the bare prefix "/api".
    std::vector<std::string> expected = {"/api/users", "/api/items/{id}", "/api/a", "/apib",
                                         "/api"};
    EXPECT_EQ(routes.paths, expected);
}

// Shows which step refuses a bad prefix. The scope checks the route's own path, "/x", and lets the
// prefix "/{id" through, so the first expansion succeeds.
TEST(ScopeEndToEnd, TheJoinedPathIsValidatedWhenTheRouteExpands) {
    Call call = make_call(R"rs(#[scope("/{id")]
        mod api {
            #[get("/x")]
            async fn x() -> String { String::new() }
        })rs");
    ASSERT_TRUE(call.ok);
    Expansion scoped = expand_scope(call);
    ASSERT_TRUE(scoped.ok()) << scoped.panic_message;
    Expanded routes = expand_routes_of(*scoped.tokens, call.call_site);
    // The only route fails, so nothing may be registered.
    EXPECT_TRUE(routes.paths.empty());
    // Prefix and path join to "/{id/x", where the brace is never closed. The message quotes the
    // text after the leading slash, which shows that the whole joined path was parsed.
    std::vector<std::string> panics = {"pattern \"{id/x\" contains malformed dynamic segment"};
    EXPECT_EQ(routes.panics, panics);
}

}  // namespace
}  // namespace tarvo::codegen
