// The warnings of `routes` about route attributes that a scope leaves
// alone, and the routes of a scope that failed.
#include "tarvo/expand/scope_notes.hpp"

#include <gtest/gtest.h>

#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// An absent place equals nothing; otherwise the file and both ends must match, so a warning on
// only part of an attribute fails.
bool same_place(const std::optional<Place>& a, const Place& b) {
    return a && a->file == b.file && a->begin == b.begin && a->end == b.end;
}

struct LeftAlone {
    const char* kind;
    const char* module_body;  // inside `#[scope("/api")] mod api { ... }`
    const char* attribute;    // the attribute the warning is about
    // Null when the route is not listed at all, as for a method in an `impl` block.
    const char* path;         // the path the route is listed with
    const char* help;         // a piece of the help line
};

// Each attribute must be spelled exactly as in its module body and differ from the `#[get("/ok")]`
// that the test puts before it, because expected places are found by first occurrence.
const LeftAlone kLeftAlone[] = {
    {"qualified", "#[tarvo_web::get(\"/x\")] async fn f() -> u8 { 0 }", "#[tarvo_web::get(\"/x\")]",
     "/x", "written as one name"},
    {"leading colons", "#[::tarvo_web::put(\"/x\")] async fn f() -> u8 { 0 }",
     "#[::tarvo_web::put(\"/x\")]", "/x", "written as one name"},
    {"renamed", "use tarvo_web::post as create; #[create(\"/p\")] async fn f() -> u8 { 0 }",
     "#[create(\"/p\")]", "/p", "`create` is `post` under another name"},
    {"nested module", "mod inner { use tarvo_web::get; #[get(\"/n\")] async fn f() -> u8 { 0 } }",
     "#[get(\"/n\")]", "/n", "give `api::inner` a `#[scope]` of its own"},
    {"impl method",
     "use tarvo_web::get; struct S; impl S { #[get(\"/m\")] async fn f() -> u8 { 0 } }",
     "#[get(\"/m\")]", nullptr, "inside `impl` blocks"},
};

TEST(ScopeLeftAlone, EachKindIsWarnedAndListedUnprefixed) {
    for (const auto& c : kLeftAlone) {
        SCOPED_TRACE(c.kind);
        // Every case shares the module with `ok`, a route the scope does prefix. Exactly one
        // warning therefore also shows that `ok` is not reported.
        TestSource src(
            std::string(
                "use tarvo_web::scope;\n#[scope(\"/api\")]\nmod api {\n"
                "    use tarvo_web::get;\n    #[get(\"/ok\")] async fn ok() -> u8 { 0 }\n    ") +
            c.module_body + "\n}\n");
        auto result = src.expand();
        ASSERT_FALSE(result.has_errors());
        const auto warnings = unprefixed_routes(src.map, result.scopes, result.route_attributes);
        ASSERT_EQ(warnings.size(), 1u);
        const Diagnostic& w = warnings[0];
        EXPECT_EQ(w.level, Level::Warning);
        // Cuts out what stands between `#[` and `(`: `#[tarvo_web::get("/x")]` gives
        // `tarvo_web::get`. The message has to quote the attribute as written, so leading colons
        // and the renamed `create` stay.
        const std::string written =
            std::string(c.attribute).substr(2, std::string(c.attribute).find('(') - 2);
        EXPECT_EQ(w.message,
                  "`#[" + written + "]` is not prefixed by `#[scope(\"/api\")]` of module `api`");
        EXPECT_TRUE(same_place(w.place, src.place_of(c.attribute)));
        // The first child points at the scope attribute, the second carries the help text.
        // Stopping here on a wrong count keeps the indexing below in range.
        ASSERT_EQ(w.children.size(), 2u);
        EXPECT_TRUE(same_place(w.children[0].place, src.place_of("#[scope(\"/api\")]")));
        EXPECT_NE(w.children[1].message.find(c.help), std::string::npos) << w.children[1].message;
        // Listed exactly as the compiler registers them: the prefixed one
        // and the one left alone without the prefix.
        std::vector<std::string> paths;
        for (const auto& r : result.routes)
            paths.push_back(r.registration.path);
        std::vector<std::string> expected{"/api/ok"};
        // The `impl` case adds no path, so `/api/ok` is then the only route expected. The order
        // matters too: `ok` comes first in the source.
        if (c.path) expected.push_back(c.path);
        EXPECT_EQ(paths, expected);
    }
}

// `top` is written with a qualified name, which is warned about inside a scope, but it stands
// outside of one. `e` sits in a nested module that has a scope of its own, so it is not left alone
// either.
TEST(ScopeLeftAlone, NoWarningForWhatTheScopePrefixes) {
    TestSource src(R"rs(
use tarvo_web::{get, scope};
#[tarvo_web::get("/top")] async fn top() -> u8 { 0 }
#[scope("/api")]
mod api {
    use tarvo_web::{get, post, route, routes, scope};
    #[get("/a")] async fn a() -> u8 { 0 }
    #[route("/b", method = "GET")] async fn b() -> u8 { 0 }
    #[routes] #[get("/c")] #[post("/d")] async fn c() -> u8 { 0 }
    #[scope("/v1")]
    mod v1 { use tarvo_web::get; #[get("/e")] async fn e() -> u8 { 0 } }
}
)rs");
    auto result = src.expand();
    ASSERT_FALSE(result.has_errors());
    EXPECT_TRUE(unprefixed_routes(src.map, result.scopes, result.route_attributes).empty());
    std::vector<std::string> paths;
    for (const auto& r : result.routes)
        paths.push_back(r.registration.path);
    // `#[routes]` gives one path for each of its method attributes. `e` gets the prefix of its own
    // scope only: `/v1/e`, not `/api/v1/e`.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/top", "/api/a", "/api/b", "/api/c", "/api/d", "/v1/e"}));
}

// The scope's path ends in a slash here, and the expansion reports an error, unlike with `/api`
// above.
TEST(ScopeLeftAlone, AFailedScopeListsNoneOfItsRoutes) {
    TestSource src(R"rs(
use tarvo_web::{get, scope};
#[scope("/api/")]
mod api {
    use tarvo_web::get;
    #[get("/a")] async fn a() -> u8 { 0 }
    #[tarvo_web::get("/b")] async fn b() -> u8 { 0 }
}
#[get("/after")] async fn after() -> u8 { 0 }
)rs");
    auto result = src.expand();
    ASSERT_TRUE(result.has_errors());
    // `#[tarvo_web::get("/b")]` would be warned about under a working scope. A failed scope
    // prefixes nothing, so there is no warning on top of its error.
    EXPECT_TRUE(unprefixed_routes(src.map, result.scopes, result.route_attributes).empty());
    // Neither `/a` nor `/b` is listed, with or without a prefix, while `/after` shows that
    // expansion goes on past the failed scope.
    ASSERT_EQ(result.routes.size(), 1u);
    EXPECT_EQ(result.routes[0].registration.path, "/after");
}

}  // namespace
}  // namespace tarvo::cli
