// The expander end to end on files: which items expand, in which order,
// nested expansion, and what it reports.
#include <gtest/gtest.h>

#include "render.hpp"
#include "tarvo/expand/print_items.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::compact;
using testing::entry_wired;
using testing::TestSource;

// Puts the expected text through the same lexer and compact() as the actual tokens, so the two
// strings compare equal whatever line breaks and spacing they were written with. The text must
// lex, because the result is unwrapped without a check.
std::string printed(const std::string& text) {
    TestSource src(text);
    return compact(syntax::lex_file(src.map, src.file).value());
}

// The Resolution tests show that a path through `tarvo_web::rt` is not one of the library's
// macros, so this output is not expanded a second time.
constexpr const char* kMain = "#[::tarvo_web::rt::main(system = \"::tarvo_web::rt::System\")]";
constexpr const char* kTest = "#[::tarvo_web::rt::test(system = \"::tarvo_web::rt::System\")]";

TEST(Expand, RuntimeAttributesInTheCompilersOrder) {
    TestSource src(
        "use tarvo_web::{main, test};\n"
        "#[inline] #[main] #[test] async fn f() {}\n");
    const FileExpansion out = src.expand();
    ASSERT_TRUE(out.read);
    EXPECT_TRUE(out.diagnostics.empty());
    // `#[inline]` is not counted. Each expansion puts its attribute in front of those still on the
    // function, so kTest, made last, comes first.
    EXPECT_EQ(out.expansions, 2u);
    // `main` first: its output still carries `#[test]`, which expands next.
    EXPECT_EQ(compact(out.tokens), printed(std::string("use tarvo_web::{main, test}; ") + kTest +
                                           " " + kMain + " #[inline] async fn f() {}"));
}

TEST(Expand, LeavesWhatIsNotTheLibrarys) {
    // The attributes are left alone for different reasons: `test` is not imported, function bodies
    // and impls are not searched, and `m` does not inherit the file's import of `main`.
    const std::string text =
        "//! Docs.\n"
        "use tarvo_web::main;\n"
        "#[test] fn std_test() {}\n"
        "fn body() { #[main] async fn inner() {} }\n"
        "impl S { #[main] async fn method() {} }\n"
        "mod m { #[main] async fn not_imported() {} }\n"
        "#[cfg(test)] compile_error!(\"left alone\");\n";
    TestSource src(text);
    const FileExpansion out = src.expand();
    EXPECT_EQ(out.expansions, 0u);
    EXPECT_TRUE(out.diagnostics.empty());
    EXPECT_EQ(compact(out.tokens), printed(text));
}

// Neither import is at the top of the file: `main` is known in `a` and `test` in `b`, so each
// attribute must be resolved against the module that directly holds it.
TEST(Expand, InlineModulesWithTheirOwnImports) {
    TestSource src(
        "mod a { use tarvo_web::main; mod b { use tarvo_web::test; #[test] async fn t() {} } "
        "#[main] async fn m() {} }\n");
    const FileExpansion out = src.expand();
    EXPECT_EQ(out.expansions, 2u);
    EXPECT_EQ(compact(out.tokens),
              printed(std::string("mod a { use tarvo_web::main; mod b { use tarvo_web::test; ") +
                      kTest + " async fn t() {} } " + kMain + " async fn m() {} }"));
}

TEST(Print, UntouchedItemsStayAsWritten) {
    const std::string text =
        "// A comment the compiler never sees.\n"
        "use tarvo_web::main;\n"
        "\n"
        "fn   spaced ( ) { /* kept */ }\n"
        "mod m {\n"
        "    use tarvo_web::test;\n"
        "    // before\n"
        "    #[test]\n"
        "    async fn t() {}\n"
        "    fn after() {}\n"
        "}\n";
    TestSource src(text);
    const FileExpansion out = src.expand();
    // Only the `#[test]` line differs from the source. The new attribute keeps the indent of the
    // old one, and the odd spacing of `spaced` and the plain comments survive.
    EXPECT_EQ(print_file(src.map, out.layout),
              "// A comment the compiler never sees.\n"
              "use tarvo_web::main;\n"
              "\n"
              "fn   spaced ( ) { /* kept */ }\n"
              "mod m {\n"
              "    use tarvo_web::test;\n"
              "    // before\n"
              "    #[::tarvo_web::rt::test(system = \"::tarvo_web::rt::System\")]\n"
              "    async fn t() {}\n"
              "    fn after() {}\n"
              "}\n");
}

// Only the expanded item is replaced: the comments around it, and those
// before the first and after the last item, are printed where they stood.
TEST(Print, CommentsAroundAnExpandedItemStay) {
    struct Case {
        const char* text;
        const char* printed;
    };
    // Space next to a replaced item is still normalised. In the first case `// same line` moves to
    // a line of its own below the function; in the second the two blank lines before the tail
    // become one; in the third a blank line is added before `// between`.
    const Case cases[] = {
        {"// head\nuse tarvo_web::main;\n#[main] async fn m() {} // same line\n// tail\n",
         "// head\nuse tarvo_web::main;\n"
         "#[::tarvo_web::rt::main(system = \"::tarvo_web::rt::System\")]\nasync fn m() {}\n"
         "// same line\n// tail\n"},
        {"/* head */\n\n#[tarvo_web::main]\nasync fn m() {}\n\n\n// tail\n",
         "/* head */\n\n"
         "#[::tarvo_web::rt::main(system = \"::tarvo_web::rt::System\")]\nasync fn m() {}\n"
         "\n// tail\n"},
        {"#[tarvo_web::main]\nasync fn m() {}\n// between\n\n#[tarvo_web::test]\nasync fn t() {}\n",
         "#[::tarvo_web::rt::main(system = \"::tarvo_web::rt::System\")]\nasync fn m() {}\n"
         "\n// between\n\n"
         "#[::tarvo_web::rt::test(system = \"::tarvo_web::rt::System\")]\nasync fn t() {}\n"},
    };
    for (const Case& c : cases) {
        TestSource src(c.text);
        EXPECT_EQ(print_file(src.map, src.expand().layout), c.printed) << c.text;
    }
    // A file of comments alone has no item to carry them.
    TestSource comments("\n/* generated */\n// nothing else\n\n");
    const FileExpansion out = comments.expand();
    FilePrinter printer(comments.map, out.file);
    for (const auto& piece : out.layout)
        printer.add(piece);
    // No item printed these comments, so finish() has to bring them out before take() hands over
    // the text. The blank line at each end of the source is dropped.
    printer.finish();
    EXPECT_EQ(printer.take(), "/* generated */\n// nothing else\n");
}

TEST(Print, AFileWithoutTheLibrarysAttributesIsItsText) {
    // The first text does hold a `#[test]`, but without an import it is not the library's, so the
    // output must equal the input, line ends included.
    for (const char* text : {
             "#![allow(x)]\n/// Doc.\n#[test]\nfn a() {\n    b(); // c\n}\n\nstruct S;\n",
             // CRLF line ends, up to the last one, after an item or a comment.
             "fn a() {}\r\n\r\nstruct S;\r\n",
             "fn a() {}\r\n// c\r\n",
         }) {
        TestSource src(text);
        EXPECT_EQ(print_file(src.map, src.expand().layout), text);
    }
}

TEST(Expand, PanicIsReportedAtTheAttribute) {
    // A refused pattern panics once routes are wired; until then the entry
    // panics as unsupported. Either way the item is gone and the panic is
    // reported at the attribute.
    TestSource src(
        "use tarvo_web::get;\n\n  #[get(\"/{id\")]\nasync fn f() -> u8 { 0 }\nfn g() {}\n");
    const FileExpansion out = src.expand();
    ASSERT_EQ(out.diagnostics.size(), 1u);
    const Diagnostic& d = out.diagnostics[0];
    EXPECT_EQ(d.message, "custom attribute panicked");
    ASSERT_TRUE(d.place.has_value());
    // The place covers the whole attribute, from its `#` up to and including the `]`, rather than
    // the refused pattern alone.
    EXPECT_EQ(d.place->begin, src.place_of("#[get").begin);
    EXPECT_EQ(d.place->end, src.place_of("\")]").end);
    ASSERT_EQ(d.children.size(), 1u);
    // Only the prefix is compared, because the panic's own text differs between a build with
    // routes wired and one without.
    EXPECT_TRUE(d.children[0].message.starts_with("message: "));
    EXPECT_EQ(compact(out.tokens), printed("use tarvo_web::get; fn g() {}"));
    EXPECT_TRUE(out.has_errors());
}

TEST(Expand, FilesThatDoNotLexOrParseAreReported) {
    TestSource bad("fn f() {\n    let s = \"open;\n}\n");
    FileExpansion out = bad.expand();
    EXPECT_FALSE(out.read);
    ASSERT_EQ(out.diagnostics.size(), 1u);
    EXPECT_EQ(bad.map.location(bad.file, out.diagnostics[0].place->begin).line, 2u);

    // Not items: nothing is expanded, not even the attribute before the fault.
    TestSource dangling(
        "use tarvo_web::main;\n#[main]\nasync fn f() {}\nmod m {\n    #[inline]\n}\n");
    out = dangling.expand();
    EXPECT_FALSE(out.read);
    EXPECT_EQ(out.expansions, 0u);
    ASSERT_EQ(out.diagnostics.size(), 1u);
    EXPECT_EQ(dangling.map.location(dangling.file, out.diagnostics[0].place->begin).line, 6u);
}

TEST(Expand, OddInputsEndWithoutACrash) {
    // Many of these stop partway through an item, an import or a path; others are complete but
    // have an empty or repeated attribute. No results are compared: the test passes when expanding
    // and printing each text returns.
    const char* const cases[] = {
        "#",
        "pub",
        "pub(crate)",
        "mod",
        "mod m",
        "use",
        "use tarvo_web::",
        "use tarvo_web::{",
        "extern crate",
        "extern crate x as",
        "fn",
        "impl<",
        "fn f() -> Vec<Vec<u8>>",
        "#!",
        "#![x]",
        "#[]",
        "#[::] fn f() {}",
        "#[tarvo_web::] fn f() {}",
        "use tarvo_web::main as; #[main] fn f() {}",
        "use {{{}}}; ;;;",
        "use tarvo_web::main; #[main()] #[main[]] #[main{}] fn f() {}",
        "use tarvo_web::*; #[main] mod m;",
        "use tarvo_web::main; #[main] #[main]",
        "macro_rules!",
        "m!",
        "a::b!",
    };
    for (const char* text : cases) {
        TestSource src(text);
        const FileExpansion out = src.expand();
        (void)print_file(src.map, out.layout);
    }
}

TEST(Expand, KeyValueFormIsRefused) {
    TestSource src("use tarvo_web::main;\n#[main = \"x\"] async fn f() {}\n");
    const FileExpansion out = src.expand();
    ASSERT_EQ(out.diagnostics.size(), 1u);
    EXPECT_EQ(out.diagnostics[0].message, "key-value macro attributes are not supported");
    // Only the attribute is dropped and the function stays, unlike a panicking attribute, which
    // takes its item with it.
    EXPECT_EQ(compact(out.tokens), printed("use tarvo_web::main; async fn f() {}"));
}

TEST(Expand, CompileErrorsOfARouteAtExactPlaces) {
    if (!entry_wired("get")) GTEST_SKIP() << "route entries not in this build";
    TestSource src(
        "use tarvo_web::get;\n"
        "#[get(\"/a\")]\n"
        "async fn no_return() {\n"
        "}\n");
    const FileExpansion out = src.expand();
    ASSERT_EQ(out.diagnostics.size(), 1u);
    const Diagnostic& d = out.diagnostics[0];
    EXPECT_EQ(d.message, "Function has no return type. Cannot be used as handler");
    EXPECT_EQ(render_human(src.map, d, false),
              "error: Function has no return type. Cannot be used as handler\n"
              " --> src/main.rs:3:1\n"
              "  |\n"
              "3 | / async fn no_return() {\n"
              "4 | | }\n"
              "  | |_^\n"
              "\n");
    // The item stays, followed by the error.
    EXPECT_NE(compact(out.tokens).find("async fn no_return"), std::string::npos);
}

TEST(Expand, ErrorsMadeAtTheCallSiteMapToTheAttribute) {
    if (!entry_wired("route")) GTEST_SKIP() << "route entries not in this build";
    TestSource src("use tarvo_web::route;\n#[route(\"/a\")]\nasync fn f() -> u8 { 0 }\n");
    const FileExpansion out = src.expand();
    ASSERT_EQ(out.diagnostics.size(), 1u);
    EXPECT_EQ(out.diagnostics[0].message,
              "The #[route(..)] macro requires at least one `method` attribute");
    // An absent `method` argument has no token of its own to point at, so the error is made at the
    // call site, which must come out as the full attribute from `#` to `]`.
    EXPECT_EQ(out.diagnostics[0].place->begin, src.place_of("#[route").begin);
    EXPECT_EQ(out.diagnostics[0].place->end, src.place_of("\")]").end);
}

TEST(Expand, ScopeRewritesAndTheRoutesExpandInsideTheModule) {
    if (!entry_wired("scope") || !entry_wired("get"))
        GTEST_SKIP() << "scope or routes not in this build";
    TestSource src(
        "use tarvo_web::scope;\n"
        "#[scope(\"/api\")]\n"
        "mod api {\n"
        "    use tarvo_web::{get, post};\n"
        "    #[get(\"/users\")]\n"
        "    async fn users() -> u8 { 0 }\n"
        "    #[post(\"/users\", name = \"add\")]\n"
        "    async fn add() -> u8 { 0 }\n"
        "    mod inner { #[get(\"/x\")] async fn x() -> u8 { 0 } }\n"
        "}\n");
    const FileExpansion out = src.expand();
    EXPECT_TRUE(out.diagnostics.empty());
    EXPECT_EQ(out.expansions, 3u);  // scope, get, post; `inner` imports nothing
    ASSERT_EQ(out.routes.size(), 2u);
    EXPECT_EQ(out.routes[0].registration.path, "/api/users");
    EXPECT_EQ(out.routes[0].registration.methods, std::vector<std::string>{"GET"});
    EXPECT_EQ(out.routes[0].module, "api");
    // The scope has rewritten the module before this attribute expands, yet the place must still
    // lead to the attribute as written in the source.
    EXPECT_EQ(out.routes[0].place->begin, src.place_of("#[get").begin);
    EXPECT_EQ(out.routes[1].registration.name, "add");
    EXPECT_EQ(out.routes[1].place->begin, src.place_of("#[post").begin);
    const std::string text = compact(out.tokens);
    EXPECT_NE(text.find("pub struct users"), std::string::npos);
    // `inner` keeps its attribute with `/x` and no `/api` in front, so the scope does not rewrite
    // paths in nested modules.
    EXPECT_NE(text.find(printed("#[get(\"/x\")]")), std::string::npos);
}

TEST(Expand, ScopedRoutesThatTheModuleDoesNotImport) {
    if (!entry_wired("scope")) GTEST_SKIP() << "scope not in this build";
    // `get` is imported at the top of the file, which does not count inside `api`; module `b` has
    // its own glob import, so the route there does expand.
    TestSource src(
        "use tarvo_web::{get, scope};\n"
        "#[scope(\"/api\")]\n"
        "mod api {\n"
        "    #[get(\"/a\")]\n"
        "    async fn a() -> u8 { 0 }\n"
        "}\n"
        "#[scope(\"/b\")]\n"
        "mod b {\n"
        "    use tarvo_web::*;\n"
        "    #[get(\"/c\")]\n"
        "    async fn c() -> u8 { 0 }\n"
        "}\n");
    const FileExpansion out = src.expand();
    ASSERT_EQ(out.diagnostics.size(), 1u);
    const Diagnostic& d = out.diagnostics[0];
    EXPECT_EQ(d.level, Level::Warning);
    EXPECT_EQ(d.message, "`#[get]` is not imported in module `api`, so it is not expanded");
    EXPECT_EQ(d.place->begin, src.place_of("#[get(\"/a").begin);
    ASSERT_EQ(out.routes.size(), 1u);
    EXPECT_EQ(out.routes[0].registration.path, "/b/c");
    // A warning does not count as an error, so a file with an unimported route still passes, while
    // a panicking attribute makes has_errors() true.
    EXPECT_FALSE(out.has_errors());
}

TEST(Expand, StackedRoutesArePlacedAtTheirOwnAttributes) {
    if (!entry_wired("routes")) GTEST_SKIP() << "routes not in this build";
    // `get` and `head` are not imported here, and no warning is expected, because `#[routes]`
    // takes the attributes stacked below it as its own.
    TestSource src(
        "use tarvo_web::routes;\n"
        "#[routes]\n#[get(\"/s\")]\n#[inline]\n#[head(\"/s\")]\n"
        "async fn status() -> &'static str { \"up\" }\n");
    const FileExpansion out = src.expand();
    EXPECT_TRUE(out.diagnostics.empty());
    // One function gives two routes, in the order of their attributes; the `#[inline]` between
    // them adds none and must not shift the second place.
    ASSERT_EQ(out.routes.size(), 2u);
    EXPECT_EQ(out.routes[0].registration.methods, std::vector<std::string>{"GET"});
    EXPECT_EQ(out.routes[0].place->begin, src.place_of("#[get").begin);
    EXPECT_EQ(out.routes[1].registration.methods, std::vector<std::string>{"HEAD"});
    EXPECT_EQ(out.routes[1].place->begin, src.place_of("#[head").begin);
}

}  // namespace
}  // namespace tarvo::cli
