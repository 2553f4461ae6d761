// Diagnostics as the compiler prints them, in text and JSON, at exact places.
#include <gtest/gtest.h>

#include "expand/compile_errors.hpp"
#include "expand/render.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// The attribute starts at byte 21, after 20 bytes for the first line with its newline and one for
// the empty line, and it is 14 bytes long. The offsets and line numbers expected below rest on
// this layout, so a change to the first two lines moves them.
const char* const kFile =
    "use tarvo_web::get;\n"
    "\n"
    "#[get(\"/{id\")]\n"
    "async fn f() -> u8 {\n"
    "    0\n"
    "}\n";

TEST(RenderHuman, OneLineWithHelp) {
    TestSource src(kFile);
    Diagnostic d{Level::Error, "custom attribute panicked", src.place_of("#[get(\"/{id\")]"),
                 {{Level::Help, "message: boom", std::nullopt}}};
    // The help has no place of its own, so it becomes a `= help:` line under the snippet of the
    // error. The 14 carets match the 14 characters of the attribute.
    EXPECT_EQ(render_human(src.map, d, false),
              "error: custom attribute panicked\n"
              " --> src/main.rs:3:1\n"
              "  |\n"
              "3 | #[get(\"/{id\")]\n"
              "  | ^^^^^^^^^^^^^^\n"
              "  |\n"
              "  = help: message: boom\n"
              "\n");
}

TEST(RenderHuman, SeveralLinesFromTheStartOfALine) {
    TestSource src(kFile);
    // The found text `}\n` ends after the newline; taking one off makes the range stop right
    // behind the brace.
    const Place whole{src.file, src.place_of("async").begin, src.place_of("}\n").end - 1};
    // The range starts in column 1, so the `/` fits on the first source line and the start needs
    // no marker line.
    EXPECT_EQ(render_human(src.map, Diagnostic{Level::Error, "no return type", whole, {}}, false),
              "error: no return type\n"
              " --> src/main.rs:4:1\n"
              "  |\n"
              "4 | / async fn f() -> u8 {\n"
              "5 | |     0\n"
              "6 | | }\n"
              "  | |_^\n"
              "\n");
}

TEST(RenderHuman, SeveralLinesFromTheMiddleOfALine) {
    TestSource src(kFile);
    const Place from_fn{src.file, src.place_of("fn f").begin, src.place_of("}\n").end - 1};
    // `fn` starts in column 7, behind `async `, so the start gets a line of its own whose
    // underscores lead to a caret under the `f`. The first source line has a blank where the test
    // above has the `/`.
    EXPECT_EQ(render_human(src.map, Diagnostic{Level::Error, "x", from_fn, {}}, false),
              "error: x\n"
              " --> src/main.rs:4:7\n"
              "  |\n"
              "4 |   async fn f() -> u8 {\n"
              "  |  _______^\n"
              "5 | |     0\n"
              "6 | | }\n"
              "  | |_^\n"
              "\n");
}

TEST(RenderHuman, LongRangesAreShortenedAndTheGutterWidens) {
    std::string text = "fn f() {\n";
    // Ten body lines with the opening and closing ones make 12 lines, so the line numbers need two
    // digits.
    for (int i = 0; i < 10; ++i) text += "    a" + std::to_string(i) + ";\n";
    text += "}\n";
    TestSource src(text);
    const Place whole{src.file, 0, static_cast<std::uint32_t>(text.size() - 1)};
    EXPECT_EQ(render_human(src.map, Diagnostic{Level::Warning, "long", whole, {}}, false),
              "warning: long\n"
              "  --> src/main.rs:1:1\n"
              "   |\n"
              " 1 | / fn f() {\n"
              " 2 | |     a0;\n"
              " 3 | |     a1;\n"
              " 4 | |     a2;\n"
              "...  |\n"
              "11 | |     a9;\n"
              "12 | | }\n"
              "   | |_^\n"
              "\n");
}

TEST(RenderHuman, TabsShowAsFourSpacesAndNotesGetTheirOwnSnippet) {
    TestSource src("fn f() {\n\tlet x = 1;\n}\n#[get(\"/a\")]\n");
    Diagnostic d{Level::Warning, "twice", src.place_of("x"),
                 {{Level::Note, "first here", src.place_of("#[get(\"/a\")]")}}};
    // In the position the tab counts as one character, which puts `x` at column 6. In the snippet
    // it is four spaces wide, so the caret stands behind eight blanks: four for the tab and four
    // for `let `. The note has a place and therefore gets an arrow line and a snippet, unlike the
    // help without a place above.
    EXPECT_EQ(render_human(src.map, d, false),
              "warning: twice\n"
              " --> src/main.rs:2:6\n"
              "  |\n"
              "2 |     let x = 1;\n"
              "  |         ^\n"
              "  |\n"
              "note: first here\n"
              " --> src/main.rs:4:1\n"
              "  |\n"
              "4 | #[get(\"/a\")]\n"
              "  | ^^^^^^^^^^^^\n"
              "\n");
}

TEST(RenderHuman, ColoursOnlyWhenAsked) {
    TestSource src(kFile);
    Diagnostic d{Level::Error, "m", src.place_of("get"), {}};
    // Without colour there must be no escape byte anywhere, not even a stray reset.
    EXPECT_EQ(render_human(src.map, d, false).find('\x1b'), std::string::npos);
    const std::string coloured = render_human(src.map, d, true);
    // The codes are 1;91 for bold bright red and 0 for the reset, which must follow the word
    // directly so that the style does not run on into the message.
    EXPECT_NE(coloured.find("\x1b[1;91merror\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[1;91m^^^\x1b[0m"), std::string::npos);
}

TEST(RenderJson, CompilerShape) {
    TestSource src(kFile);
    Diagnostic d{Level::Error, "custom attribute panicked", src.place_of("#[get(\"/{id\")]"),
                 {{Level::Help, "message: boom", std::nullopt}}};
    // Byte offsets count from 0 and columns from 1, both with an exclusive end: bytes 21 to 35 are
    // columns 1 to 15. `rendered` at the top level repeats the uncoloured text form, while the
    // child has null there.
    EXPECT_EQ(render_json(src.map, d),
              "{\"$message_type\":\"diagnostic\",\"message\":\"custom attribute panicked\",\"code\":null,"
              "\"level\":\"error\",\"spans\":[{\"file_name\":\"src/main.rs\",\"byte_start\":21,"
              "\"byte_end\":35,\"line_start\":3,\"line_end\":3,\"column_start\":1,\"column_end\":15,"
              "\"is_primary\":true,\"text\":[{\"text\":\"#[get(\\\"/{id\\\")]\",\"highlight_start\":1,"
              "\"highlight_end\":15}],\"label\":null,\"suggested_replacement\":null,"
              "\"suggestion_applicability\":null,\"expansion\":null}],\"children\":[{\"message\":"
              "\"message: boom\",\"code\":null,\"level\":\"help\",\"spans\":[],\"children\":[],"
              "\"rendered\":null}],\"rendered\":\"error: custom attribute panicked\\n --> "
              "src/main.rs:3:1\\n  |\\n3 | #[get(\\\"/{id\\\")]\\n  | ^^^^^^^^^^^^^^\\n  |\\n  = help: "
              "message: boom\\n\\n\"}");
}

TEST(RenderJson, MultiLineSpanCountsCharacters) {
    TestSource src("fn é() {\n    x\n}\n");
    const Place whole{src.file, 0, static_cast<std::uint32_t>(src.map.text(src.file).size() - 1)};
    const std::string json = render_json(src.map, Diagnostic{Level::Error, "m", whole, {}});
    EXPECT_NE(json.find("\"line_start\":1,\"line_end\":3,\"column_start\":1,\"column_end\":2"),
              std::string::npos);
    // `fn é() {` is 8 characters but 9 bytes in UTF-8. The exclusive end is therefore 9; counting
    // bytes would give 10.
    EXPECT_NE(json.find("{\"text\":\"fn é() {\",\"highlight_start\":1,\"highlight_end\":9}"),
              std::string::npos);
}

// Only the invocations that an expansion appended after the item are the
// library's; one written by the user inside the item is the compiler's business.
TEST(CompileErrors, FoundAtTheTopLevelOfTheOutput) {
    TestSource src("fn f() { compile_error!(\"user\"); ::core::compile_error! { \"inner\" } }\n");
    auto item = syntax::lex_file(src.map, src.file).value();
    // Bytes 0 to 2 cover the `fn` keyword, which is easy to tell from the range of the first
    // error.
    const syntax::Span call_site = src.map.make_span(src.file, 0, 2);
    // The tokens are `fn`, `f`, the parameter group and the body group, so index 1 is the name and
    // index 3 the body.
    const syntax::Span name = item[1].span();
    const syntax::Span body = item[3].span();
    syntax::Error error = syntax::Error::between(name, body, "over the item");
    error.combine(syntax::Error::at(syntax::Span{}, "made by the library"));
    const auto found = compile_errors(src.map, codegen::input_and_compile_error(item, error), call_site);
    // The two invocations inside the body are not counted; a search that went into groups would
    // find four.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "over the item");
    EXPECT_EQ(found[0].place->begin, 3u);
    // The range runs from the name at byte 3 to the end of the body, whose brace is the last
    // character before the newline.
    EXPECT_EQ(found[0].place->end, src.map.text(src.file).size() - 1);
    EXPECT_EQ(found[1].message, "made by the library");
    EXPECT_EQ(found[1].place->begin, 0u);  // a span without a place is the call site
    EXPECT_EQ(found[1].place->end, 2u);
}

}  // namespace
}  // namespace tarvo::cli
