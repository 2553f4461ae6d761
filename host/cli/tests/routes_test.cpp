// The route table: registrations read back from expansion output, the
// table and JSON forms, and the warning about routes registered twice.
#include <gtest/gtest.h>

#include "expand/registrations.hpp"
#include "expand/render.hpp"
#include "expand/route_table.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// The shape that a route expansion emits, with a handler that itself holds a
// `let __resource` that must not be read as a registration.
const char* const kEmitted = R"(
#[allow(non_camel_case_types, missing_docs)]
pub struct index;
impl ::tarvo_web::dev::HttpServiceFactory for index {
    fn register(self, __config: &mut tarvo_web::dev::AppService) {
        async fn index() -> HttpResponse { let __resource = 1; }
        let __resource = ::tarvo_web::Resource::new("/a/{id}")
            .name("idx")
            .guard(::tarvo_web::guard::Any(::tarvo_web::guard::Post())
                .or(::tarvo_web::guard::Method(::tarvo_web::http::Method::from_bytes("PURGE".as_bytes()).unwrap()))
                .or(::tarvo_web::guard::Get()))
            .guard(::tarvo_web::guard::fn_guard(guards::is_json))
            .guard(::tarvo_web::guard::fn_guard(other))
            .wrap(Logger::default())
            .to(index);
        ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
        let __resource = ::tarvo_web::Resource::new(r"/b").name("index")
            .guard(::tarvo_web::guard::Delete()).to(index);
        ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
    }
}
)";

TEST(Registrations, ReadFromTheEmittedChains) {
    TestSource src(kEmitted);
    const auto regs = find_registrations(syntax::lex_file(src.map, src.file).value());
    // One registration comes from each chain that builds a resource, in source order, although
    // both variables have the same name.
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].path, "/a/{id}");
    EXPECT_EQ(regs[0].name, "idx");
    // The chain gives POST, PURGE and GET in that order, so the list has been sorted on the way.
    // PURGE is read from the string passed to from_bytes, the other two from the names of their
    // guard functions.
    EXPECT_EQ(regs[0].methods, (std::vector<std::string>{"GET", "POST", "PURGE"}));
    // Arguments of fn_guard are kept as source text and apart from the methods, even though both
    // arrive through `.guard(...)`.
    EXPECT_EQ(regs[0].guards, (std::vector<std::string>{"guards::is_json", "other"}));
    EXPECT_EQ(regs[0].wrappers, std::vector<std::string>{"Logger::default()"});
    EXPECT_EQ(regs[0].handler, "index");
    // The path was written as the raw string `r"/b"`; its value is reported without the prefix and
    // quotes.
    EXPECT_EQ(regs[1].path, "/b");
    // A single method stands directly in `.guard(...)`, without the `Any(...).or(...)` chain of
    // the first registration.
    EXPECT_EQ(regs[1].methods, std::vector<std::string>{"DELETE"});
    EXPECT_TRUE(regs[1].guards.empty());
}

TEST(Registrations, MethodOrder) {
    std::vector<std::string> m{"PURGE", "PATCH", "GET", "COPY", "HEAD"};
    sort_methods(m);
    // This is not plain alphabetical order: COPY would then come first. GET, HEAD and PATCH go
    // ahead of it, and COPY and PURGE, given the other way round, follow alphabetically.
    EXPECT_EQ(m, (std::vector<std::string>{"GET", "HEAD", "PATCH", "COPY", "PURGE"}));
}

TEST(RouteTable, PatternShape) {
    // The shape drops the name of a parameter but keeps its regex and a trailing `*`, since those
    // change what matches. Braces nest: in `{x:[0-9]{3}}` the `}` after the 3 does not close the
    // parameter. An unclosed `{unclosed` loses its name up to the end and leaves `/{`.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/{id}", "/a/{}"},
        {"/a/{id:\\d+}/{tail}*", "/a/{:\\d+}/{}*"},
        {"/{x:[0-9]{3}}/b", "/{:[0-9]{3}}/b"},
        {"/static", "/static"},
        {"/{unclosed", "/{"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(pattern_shape(in), out) << in;
}

// Builds routes whose places point into one shared source, so that src.map can turn them back into
// lines and columns. GoogleTest makes a fresh object for each test, so changes to the routes or
// the source do not carry over.
class Table : public ::testing::Test {
protected:
    // `at` has to occur in the source below; the place covers just that text, so the shortened
    // `#[route` gives a range of seven characters. The handler also serves as the route's name,
    // and the module starts out empty.
    Route route(std::vector<std::string> methods, std::string path, std::string handler,
                const std::string& at, std::vector<std::string> guards = {}) {
        Registration r{std::move(methods), std::move(path), handler, handler, std::move(guards), {}};
        return Route{std::move(r), "", src.place_of(at)};
    }
    // Each attribute has a line of its own, so the line number in the expected output tells which
    // route is meant.
    TestSource src{"#[get(\"/a\")]\n#[route(\"/a\")]\n#[post(\"/b\")]\n#[get(\"/{x}\")]\n#[head(\"/b\")]\n"};
};

TEST_F(Table, AlignedColumns) {
    std::vector<Route> routes{route({"GET"}, "/a", "a", "#[get(\"/a\")]"),
                              route({"GET", "HEAD"}, "/longer/path", "b", "#[route", {"is_json"})};
    routes[1].module = "api";
    routes[1].registration.wrappers = {"Logger::default()"};
    // A column is as wide as its longest cell plus two spaces: `GET,HEAD` has 8 characters, so
    // PATH starts 10 characters in. Empty lists show as `-`, and a module is put in front of the
    // handler, as in `api::b`.
    EXPECT_EQ(format_route_table(src.map, routes),
              "METHOD    PATH          NAME  HANDLER  GUARDS   WRAPPERS           SOURCE\n"
              "GET       /a            a     a        -        -                  src/main.rs:1:1\n"
              "GET,HEAD  /longer/path  b     api::b   is_json  Logger::default()  src/main.rs:2:1\n");
    // Unlike the table, the JSON form keeps the module and the handler apart and gives the place
    // as separate file, line and column.
    EXPECT_EQ(route_json(src.map, routes[1]),
              "{\"methods\":[\"GET\",\"HEAD\"],\"path\":\"/longer/path\",\"name\":\"b\",\"handler\":\"b\","
              "\"module\":\"api\",\"guards\":[\"is_json\"],\"wrappers\":[\"Logger::default()\"],"
              "\"file\":\"src/main.rs\",\"line\":2,\"column\":1}");
}

TEST_F(Table, ConflictsNameBothPositions) {
    std::vector<Route> routes{
        route({"GET"}, "/a", "a", "#[get(\"/a\")]"),
        route({"GET", "POST"}, "/a", "b", "#[route"),          // GET twice
        route({"POST"}, "/b", "c", "#[post"),
        route({"GET"}, "/{x}", "d", "#[get(\"/{x}\")]"),       // another shape
        route({"HEAD"}, "/b", "e", "#[head", {"g"}),           // another method
        route({"POST"}, "/b", "f", "#[post", {"g"}),           // same method, other guards
    };
    // Two routes clash when method, shape and guards all agree. Here that holds for GET on `/a`
    // alone; the POST of the second route is on `/a` and so does not meet those on `/b`.
    const auto warnings = route_conflicts(routes);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, Level::Warning);
    // The warning stands at the later registration and the note at the earlier one, so their order
    // in the list decides which is called first. The message names the shared method, not the full
    // `GET,POST` of the second route.
    EXPECT_EQ(render_human(src.map, warnings[0], false),
              "warning: `GET /a` is registered twice\n"
              " --> src/main.rs:2:1\n"
              "  |\n"
              "2 | #[route(\"/a\")]\n"
              "  | ^^^^^^^\n"
              "  |\n"
              "note: first registered here\n"
              " --> src/main.rs:1:1\n"
              "  |\n"
              "1 | #[get(\"/a\")]\n"
              "  | ^^^^^^^^^^^^\n"
              "\n");
}

TEST_F(Table, PatternsThatDifferOnlyInNamesConflict) {
    std::vector<Route> routes{route({"GET"}, "/u/{id}", "a", "#[get(\"/a\")]"),
                              route({"GET"}, "/u/{key}", "b", "#[route")};
    // Both paths have the shape `/u/{}`, so they clash although their texts differ.
    const auto warnings = route_conflicts(routes);
    ASSERT_EQ(warnings.size(), 1u);
    // The message quotes the path of the later route.
    EXPECT_EQ(warnings[0].message, "`GET /u/{key}` is registered twice");
    ASSERT_EQ(warnings[0].children.size(), 2u);
    // The second child appears because the paths are spelled differently; with equal paths, as in
    // the test above, the output ends after the first note.
    EXPECT_EQ(warnings[0].children[1].message, "`/u/{id}` and `/u/{key}` match the same requests");
}

}  // namespace
}  // namespace tarvo::cli
