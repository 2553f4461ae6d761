// A large file is read a few items at a time (expand_file's second reading);
// whatever the runs, the result must be the one of the file read whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/expand/print_items.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::compact;
using testing::TestSource;

// Items whose ends are easy to get wrong: braces that end no item, a `;`
// that the macro before it takes, inner attributes and comments around and
// between items, modules, a scope and routes, one of them refused.
constexpr const char* kHead =
    "#![allow(unused)]\n"
    "//! The crate.\n"
    "use tarvo_web::{get, scope};\n";
constexpr const char* kItems =
    "// between items\n"
    "const X: S = S { a: 1 };\n"
    "m! { a };\n"
    "n! { b }\n"
    "impl<const N: usize> Foo<{ N }> for X {}\n"
    "#[get(\"/a/{id}\")]\n"
    "async fn a(id: u32) -> u8 { 0 }\n"
    "fn f() -> [u8; { 1 }] { [0] }\n"
    "struct T { x: u8 }\n"
    "mod m {\n    use tarvo_web::get;\n    #[get(\"/m\")]\n    async fn g() -> u8 { 0 }\n}\n"
    "#[scope(\"/s\")]\nmod s {\n    use tarvo_web::get;\n    #[get(\"/x\")]\n"
    "    async fn h() -> u8 { 0 }\n}\n"
    "#[get(\"/{bad\")]\nasync fn refused() -> u8 { 0 }\n"
    "/// Doc.\nfn last() {}\n";

struct Reading {
    std::string text;    // the printed file
    std::string tokens;  // the expanded tokens of all runs (without spans)
    std::vector<std::string> diagnostics;
    std::vector<std::string> routes;
    std::size_t expansions = 0;
    std::size_t runs = 0;
    std::uint32_t spans = 0;  // spans the map holds at the end
};

std::string where(const syntax::SourceMap& map, const std::optional<Place>& place) {
    if (!place) return "-";
    const auto at = map.location(place->file, place->begin);
    return std::to_string(at.line) + ":" + std::to_string(at.column);
}

Reading read(const std::string& text, std::size_t whole_file_bytes, Edition edition) {
    TestSource src(text);
    Reading r;
    FilePrinter printer(src.map);
    syntax::TokenStream tokens;
    const FileExpansion out = expand_file(
        src.map, src.file, edition,
        [&](FileExpansion& run) {
            ++r.runs;
            for (const auto& piece : run.layout)
                printer.add(piece);
            r.text += printer.take();
            tokens.append(std::move(run.tokens));
        },
        whole_file_bytes);
    printer.finish();
    r.text += printer.take();
    r.tokens = compact(tokens);
    for (const auto& d : out.diagnostics)
        r.diagnostics.push_back(where(src.map, d.place) + " " + d.message);
    for (const auto& route : out.routes)
        r.routes.push_back(route.registration.path + " at " + where(src.map, route.place));
    r.expansions = out.expansions;
    r.spans = src.map.span_count();
    return r;
}

TEST(LargeFile, ReadAFewItemsAtATimeItExpandsAsReadWhole) {
    std::string text = kHead;
    for (int i = 0; i < 40; ++i)
        text += kItems;
    text += "// the end\n";
    const Reading whole = read(text, kWholeFileBytes, Edition::E2021);
    const Reading runs = read(text, 0, Edition::E2021);
    EXPECT_EQ(whole.runs, 1u);
    EXPECT_GT(runs.runs, 40u);
    EXPECT_EQ(runs.text, whole.text);
    EXPECT_EQ(runs.tokens, whole.tokens);
    EXPECT_EQ(runs.diagnostics, whole.diagnostics);
    EXPECT_EQ(runs.routes, whole.routes);
    EXPECT_EQ(runs.expansions, whole.expansions);
    EXPECT_FALSE(whole.diagnostics.empty());
    EXPECT_EQ(whole.routes.size(), 3u * 40);
    // Each run's spans go when it is done.
    EXPECT_LT(runs.spans * 10, whole.spans);
}

// Items that each go on past a brace: every one fails once where it is not
// yet complete, and must still end a run of its own.
TEST(LargeFile, ItemsThatGoOnPastABraceStillEndRuns) {
    for (const char* item :
         {"const X: S = S { a: 1 };\n", "impl<const N: usize> Foo<{ N }> for T {}\n"}) {
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += item;
        const Reading whole = read(text, kWholeFileBytes, Edition::E2021);
        const Reading runs = read(text, 0, Edition::E2021);
        EXPECT_EQ(runs.text, whole.text) << item;
        EXPECT_GE(runs.runs, 200u) << item;
    }
}

TEST(LargeFile, AFileThatDoesNotLexOrParseIsReportedAsWhenReadWhole) {
    const std::string many = [] {
        std::string s = kHead;
        for (int i = 0; i < 10; ++i)
            s += kItems;
        return s;
    }();
    const struct {
        std::string text;
        Edition edition;
    } cases[] = {
        {many + "fn broken( {}\n" + many, Edition::E2021},         // parse error halfway
        {many + "fn e() { let s = \"open; }\n", Edition::E2021},   // lex error at the end
        {many + "mod m { fn x() {}\n", Edition::E2021},            // unclosed at the end
        {many + "fn g() -> u8 { 1 } }\n" + many, Edition::E2021},  // unexpected close
        {"async fn a() {}\n" + many + "async fn b() {}\n", Edition::E2015},
        {many + "fn after() {} #![inner]\n", Edition::E2021},  // inner attribute too late
    };
    for (const auto& c : cases) {
        const Reading whole = read(c.text, kWholeFileBytes, c.edition);
        const Reading runs = read(c.text, 0, c.edition);
        EXPECT_EQ(runs.runs, 0u) << c.text.substr(c.text.size() - 40);
        EXPECT_TRUE(runs.text.empty());
        EXPECT_FALSE(whole.diagnostics.empty());
        EXPECT_EQ(runs.diagnostics, whole.diagnostics) << c.text.substr(c.text.size() - 40);
    }
}

}  // namespace
}  // namespace tarvo::cli
