// The route table: registrations taken from the expansion's answer, the
// table and JSON forms, and the warning about routes registered twice.
#include <gtest/gtest.h>

#include "render.hpp"
#include "tarvo/expand/registrations.hpp"
#include "tarvo/expand/route_table.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// A route attribute with every option, and stacked method attributes.
const char* const kHandlers = R"rs(
#[route("/a/{id}", method = "POST", method = "PURGE", method = "GET", name = "idx",
        guard = "guards::is_json", guard = "other", wrap = "Logger::default()")]
async fn index() -> HttpResponse { let __resource = 1; }
#[routes]
#[get(r"/b")]
#[delete("/c", name = "c")]
async fn r#type() -> HttpResponse { todo!() }
)rs";

// The expansion of the attribute at `pound` on the item that follows it up
// to `end`.
codegen::Expansion expand_at(const syntax::TokenStream& file, std::size_t pound, std::size_t end) {
    // The brackets after `#` are a single group token whose first token is the attribute's name.
    // This works for a bare name such as `route`; a qualified path would have a colon where the
    // arguments are looked up.
    const std::string entry = file[pound + 1].group()->stream[0].ident()->text;
    syntax::TokenStream args;
    // `#[routes]` holds nothing but its name, so its arguments stay an empty stream.
    if (file[pound + 1].group()->stream.size() > 1)
        args = file[pound + 1].group()->stream[1].group()->stream;
    syntax::TokenStream item;
    // The item starts after `#` and the bracket group, and `end` is exclusive. Attributes stacked
    // below the first one remain part of the item, which is how `routes` gets to see `get` and
    // `delete`.
    for (std::size_t i = pound + 2; i < end; ++i)
        item.push(file[i]);
    return codegen::expand(entry, args, item, file[pound].span());
}

TEST(Registrations, ComeFromTheAnswer) {
    TestSource src(kHandlers);
    const auto file = syntax::lex_file(src.map, src.file).value();
    // #[route(..)] async fn index ( ) - > HttpResponse { .. }: tokens 0 to 9.
    const auto single = expand_at(file, 0, 10);
    ASSERT_TRUE(single.ok()) << single.panic_message;
    ASSERT_EQ(single.answer.registrations.size(), 1u);
    const auto idx = registration_record(single.answer.registrations[0]);
    EXPECT_EQ(idx.path, "/a/{id}");
    EXPECT_EQ(idx.name, "idx");
    // Written as POST, PURGE, GET, so the methods come back sorted and not in source order.
    EXPECT_EQ(idx.methods, (std::vector<std::string>{"GET", "POST", "PURGE"}));
    EXPECT_EQ(idx.guards, (std::vector<std::string>{"guards::is_json", "other"}));
    EXPECT_EQ(idx.wrappers, std::vector<std::string>{"Logger::default()"});
    EXPECT_EQ(idx.handler, "index");

    // Token 10 is the `#` of `#[routes]`, and everything after its brackets is the item. The one
    // answer then holds two registrations, one for each method attribute.
    const auto stacked = expand_at(file, 10, file.size());
    ASSERT_TRUE(stacked.ok()) << stacked.panic_message;
    ASSERT_EQ(stacked.answer.registrations.size(), 2u);
    const auto b = registration_record(stacked.answer.registrations[0]);
    EXPECT_EQ(b.path, "/b");
    // Without a `name` option the name is taken from the function, minus the `r#`. The handler
    // keeps it, because a bare `type` is a Rust keyword.
    EXPECT_EQ(b.name, "type");
    EXPECT_EQ(b.handler, "r#type");
    EXPECT_EQ(b.methods, std::vector<std::string>{"GET"});
    EXPECT_TRUE(b.guards.empty());
    const auto c = registration_record(stacked.answer.registrations[1]);
    EXPECT_EQ(c.name, "c");
    EXPECT_EQ(c.methods, std::vector<std::string>{"DELETE"});
    // Each stacked registration spans its own method attribute.
    EXPECT_EQ(src.map.describe(stacked.answer.registrations[1].start), "7:1-7:2");
    EXPECT_EQ(src.map.describe(stacked.answer.registrations[1].end), "7:27-7:28");
}

// COPY after PATCH shows that the order is not plainly alphabetical. COPY before PURGE, the
// reverse of the input, shows that these two are sorted as well and not left as they came.
TEST(Registrations, MethodOrder) {
    std::vector<std::string> m{"PURGE", "PATCH", "GET", "COPY", "HEAD"};
    sort_methods(m);
    EXPECT_EQ(m, (std::vector<std::string>{"GET", "HEAD", "PATCH", "COPY", "PURGE"}));
}

// A shape drops parameter names but keeps expressions and the tail's `*`. In `{x:[0-9]{3}}` the
// inner braces have to be paired, or the parameter would end at the `}` of `{3}`. An unclosed
// brace loses its name and gains no closing brace.
TEST(RouteTable, PatternShape) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/{id}", "/a/{}"},
        {"/a/{id:\\d+}/{tail}*", "/a/{:\\d+}/{}*"},
        {"/{x:[0-9]{3}}/b", "/{:[0-9]{3}}/b"},
        {"/static", "/static"},
        {"/{unclosed", "/{"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(pattern_shape(in), out) << in;
}

class Table : public ::testing::Test {
  protected:
    // `handler` doubles as the route's name. `at` must be text that occurs in `src`: the route's
    // place is its first occurrence and is exactly as long as `at`.
    Route route(std::vector<std::string> methods, std::string path, std::string handler,
                const std::string& at, std::vector<std::string> guards = {}) {
        Registration r{
            std::move(methods), std::move(path), handler, handler, std::move(guards), {}};
        return Route{std::move(r), "", src.place_of(at)};
    }
    // One attribute stands on each line, so the line in an expected position tells which attribute
    // a route was given.
    TestSource src{
        "#[get(\"/a\")]\n#[route(\"/a\")]\n#[post(\"/b\")]\n#[get(\"/{x}\")]\n#[head(\"/b\")]\n"};
};

TEST_F(Table, AlignedColumns) {
    std::vector<Route> routes{route({"GET"}, "/a", "a", "#[get(\"/a\")]"),
                              route({"GET", "HEAD"}, "/longer/path", "b", "#[route", {"is_json"})};
    routes[1].module = "api";
    routes[1].registration.wrappers = {"Logger::default()"};
    // A column is as wide as its longest cell or heading plus two spaces: `GET,HEAD` takes 8, so
    // METHOD is padded to 10. Empty lists print as `-`, and the module is joined to the handler as
    // `api::b`.
    EXPECT_EQ(
        format_route_table(src.map, routes),
        "METHOD    PATH          NAME  HANDLER  GUARDS   WRAPPERS           SOURCE\n"
        "GET       /a            a     a        -        -                  src/main.rs:1:1\n"
        "GET,HEAD  /longer/path  b     api::b   is_json  Logger::default()  src/main.rs:2:1\n");
    // The JSON form keeps module and handler apart, and the position is split into file, line and
    // column.
    EXPECT_EQ(route_json(src.map, routes[1]),
              "{\"methods\":[\"GET\",\"HEAD\"],\"path\":\"/longer/"
              "path\",\"name\":\"b\",\"handler\":\"b\","
              "\"module\":\"api\",\"guards\":[\"is_json\"],\"wrappers\":[\"Logger::default()\"],"
              "\"file\":\"src/main.rs\",\"line\":2,\"column\":1}");
}

// Only `GET /a` repeats with equal method, shape and guards. `POST /b` also comes twice, but its
// second registration has a guard, so it gives no warning.
TEST_F(Table, ConflictsNameBothPositions) {
    std::vector<Route> routes{
        route({"GET"}, "/a", "a", "#[get(\"/a\")]"),
        route({"GET", "POST"}, "/a", "b", "#[route"),  // GET twice
        route({"POST"}, "/b", "c", "#[post"),
        route({"GET"}, "/{x}", "d", "#[get(\"/{x}\")]"),  // another shape
        route({"HEAD"}, "/b", "e", "#[head", {"g"}),      // another method
        route({"POST"}, "/b", "f", "#[post", {"g"}),      // same method, other guards
    };
    const auto warnings = route_conflicts(routes);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, Level::Warning);
    // The later registration is the main position and the earlier one goes into the note. The
    // carets cover the text given to `route`: seven for `#[route`, twelve for the whole `get`
    // attribute.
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

// Both patterns have the shape `/u/{}`. The message uses the later spelling, and a second child
// names both, which the identical paths of the test above did not get.
TEST_F(Table, PatternsThatDifferOnlyInNamesConflict) {
    std::vector<Route> routes{route({"GET"}, "/u/{id}", "a", "#[get(\"/a\")]"),
                              route({"GET"}, "/u/{key}", "b", "#[route")};
    const auto warnings = route_conflicts(routes);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "`GET /u/{key}` is registered twice");
    ASSERT_EQ(warnings[0].children.size(), 2u);
    EXPECT_EQ(warnings[0].children[1].message, "`/u/{id}` and `/u/{key}` match the same requests");
}

}  // namespace
}  // namespace tarvo::cli
