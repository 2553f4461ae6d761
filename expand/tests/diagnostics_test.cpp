// Diagnostics as the compiler prints them, in text and JSON, at exact places.
#include <gtest/gtest.h>

#include "error_diagnostics.hpp"
#include "render.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// The attribute starts at byte 21, after a 20-byte first line and an empty one, and is 14 bytes
// long. The exact offsets and columns in the tests below depend on this, so an edit here means
// working them out again.
const char* const kFile =
    "use tarvo_web::get;\n"
    "\n"
    "#[get(\"/{id\")]\n"
    "async fn f() -> u8 {\n"
    "    0\n"
    "}\n";

// A help without a place has no snippet of its own and becomes a `= help:` row under the main one.
TEST(RenderHuman, OneLineWithHelp) {
    TestSource src(kFile);
    Diagnostic d{Level::Error,
                 "custom attribute panicked",
                 src.place_of("#[get(\"/{id\")]"),
                 {{Level::Help, "message: boom", std::nullopt}}};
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
    // The end is pulled back by one to leave out the newline, so the range stops just after the
    // closing brace.
    const Place whole{src.file, src.place_of("async").begin, src.place_of("}\n").end - 1};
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

// Unlike a range from column 1, which opens with a slash on the code row, this one needs an extra
// row whose underscores lead to the caret. `fn` follows the six characters of `async `, hence
// column 7 in the header.
TEST(RenderHuman, SeveralLinesFromTheMiddleOfALine) {
    TestSource src(kFile);
    const Place from_fn{src.file, src.place_of("fn f").begin, src.place_of("}\n").end - 1};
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
    for (int i = 0; i < 10; ++i)
        text += "    a" + std::to_string(i) + ";\n";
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

// The header counts characters, so the tab is one and `x` is at column 6. The caret counts display
// columns, so the tab is four and `let ` four more, which puts eight columns before it. The note
// has a place, so it gets a header and snippet instead of a `=` row.
TEST(RenderHuman, TabsShowAsFourSpacesAndNotesGetTheirOwnSnippet) {
    TestSource src("fn f() {\n\tlet x = 1;\n}\n#[get(\"/a\")]\n");
    Diagnostic d{Level::Warning,
                 "twice",
                 src.place_of("x"),
                 {{Level::Note, "first here", src.place_of("#[get(\"/a\")]")}}};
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

// A long line shows a window of 140 columns around the place, cut with
// "..." like the compiler's rows; the "-->" column stays the real one.
TEST(RenderHuman, LongLinesShowAWindow) {
    // Longer than the window by itself, so a side that holds this filler must be cut.
    const std::string x(300, 'x');
    const struct {
        // shown_needle differs from needle only where the marked text contains a character that is
        // shown escaped.
        std::string text, needle, shown_needle;
        bool cut_left, cut_right;
    } cases[] = {
        {"a " + x, "a", "a", false, true},
        {x + " b", "b", "b", true, false},
        {x + " mid " + x, "mid", "mid", true, true},
        {x + "\tmid\x1b" + x, "mid\x1b", "mid\\u{1b}", true, true},
        {std::string(200, '\t') + "t", "t", "t", true, false},
    };
    for (const auto& c : cases) {
        TestSource src(c.text + "\n");
        const std::string shown =
            render_human(src.map, Diagnostic{Level::Error, "m", src.place_of(c.needle), {}}, false);
        // Byte offset plus one equals the character column because all the cases are ASCII. It is
        // taken from the full text, so the header must not depend on where the window starts.
        const std::string at = std::to_string(src.map.text(src.file).find(c.needle) + 1);
        ASSERT_TRUE(shown.starts_with("error: m\n --> src/main.rs:1:" + at + "\n  |\n1 | "))
            << shown;
        // Both the code row and the caret row have a four-column gutter, which is cut off here so
        // that positions in the two strings can be compared directly.
        const std::size_t row = shown.find("1 | "), marks = shown.find("  | ", row);
        const std::string code = shown.substr(row + 4, shown.find('\n', row) - row - 4);
        const std::string carets = shown.substr(marks + 4, shown.find('\n', marks) - marks - 4);
        // 140 with the gutter, less what a tab that does not fit leaves empty.
        EXPECT_LE(code.size(), 136u) << code;
        // The lowest size comes from the line of tabs: 33 tabs and the `t` take 4 * 33 + 1 = 133
        // columns, and another tab would need 137 of the 136 available.
        EXPECT_GE(code.size(), 133u) << code;
        EXPECT_EQ(code.starts_with("..."), c.cut_left) << code;
        EXPECT_EQ(code.ends_with("..."), c.cut_right) << code;
        const std::size_t first = carets.find('^');
        EXPECT_EQ(carets.size() - first, c.shown_needle.size()) << carets;
        EXPECT_EQ(code.substr(first, c.shown_needle.size()), c.shown_needle) << code << "\n"
                                                                             << carets;
    }
}

// Many errors on one long line: the output grows with their number, not
// with their number times the line's length (text and JSON alike).
TEST(RenderHuman, ManyErrorsOnOneLongLineStayBounded) {
    // Each attribute has an unclosed brace in its path and so gives one error, all on a line of
    // about 92,000 bytes.
    std::string text = "use tarvo_web::get; ";
    for (int i = 0; i < 2000; ++i)
        text += "#[get(\"/{x" + std::to_string(i) + "\")] async fn f" + std::to_string(i) +
                "() -> u8 { 0 } ";
    TestSource src(text + "\n");
    const FileExpansion result = src.expand();
    // Must hold before the totals mean anything: with no diagnostics, the loop would be skipped
    // and the limits met trivially.
    ASSERT_EQ(result.diagnostics.size(), 2000u);
    std::size_t human = 0, json = 0;
    for (const auto& d : result.diagnostics) {
        const std::string shown = render_human(src.map, d, false);
        for (std::size_t at = 0, next; at < shown.size(); at = next + 1) {
            // Checks every row separately, gutter included, since a limit on the total alone could
            // hide a single long row.
            next = shown.find('\n', at);
            EXPECT_LE(next - at, 140u);
        }
        human += shown.size();
        json += render_json(src.map, d).size();
    }
    // The limits come to 500 bytes of text and 1500 of JSON per error on average. Repeating the
    // whole line for each error would take more than 180 MB, so they leave room for changes in
    // wording but not for that.
    EXPECT_LT(human, 2000u * 500);
    EXPECT_LT(json, 2000u * 1500);
}

// Control characters in the source or a message cannot reach the terminal.
TEST(RenderHuman, ControlCharactersAreEscaped) {
    TestSource src("let s = \"\x1b]0;t\x07\";\n");
    Diagnostic d{Level::Error, "bad \x1b[2J\r\nnext", src.place_of("\"\x1b]0;t\x07\""), {}};
    EXPECT_EQ(render_human(src.map, d, false),
              "error: bad \\u{1b}[2J\\r\n"
              "next\n"
              " --> src/main.rs:1:9\n"
              "  |\n"
              "1 | let s = \"\\u{1b}]0;t\\u{7}\";\n"
              "  |         ^^^^^^^^^^^^^^^^^\n"
              "\n");
}

// Here the window is 140 columns with no gutter taken off and no dots at the cuts. `mid` takes 3,
// and half of the remaining 137 is 68 on the left: one space and 67 of the filler. The right gets
// the other 69, a space and 68 of the filler. The highlight therefore runs from 69 to 72 within
// the window, while the columns 302 and 305 refer to the real line.
TEST(RenderJson, LongLineTextIsTheShownWindow) {
    const std::string filler(300, 'x');
    TestSource src(filler + " mid " + filler + "\n");
    const std::string json =
        render_json(src.map, Diagnostic{Level::Error, "m", src.place_of("mid"), {}});
    EXPECT_NE(json.find("\"column_start\":302,\"column_end\":305"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"text\":\"" + filler.substr(300 - 67) + " mid " + filler.substr(0, 68) +
                        "\",\"highlight_start\":69,\"highlight_end\":72}"),
              std::string::npos)
        << json;
}

TEST(RenderHuman, ColoursOnlyWhenAsked) {
    TestSource src(kFile);
    // The first `get` in the file is the one in the `use` line, so three carets are expected.
    Diagnostic d{Level::Error, "m", src.place_of("get"), {}};
    EXPECT_EQ(render_human(src.map, d, false).find('\x1b'), std::string::npos);
    const std::string coloured = render_human(src.map, d, true);
    EXPECT_NE(coloured.find("\x1b[1;91merror\x1b[0m"), std::string::npos);
    EXPECT_NE(coloured.find("\x1b[1;91m^^^\x1b[0m"), std::string::npos);
}

// Pins the whole object, including the order of its keys. Byte offsets count from 0 and columns
// from 1, both with the end just after the last character, so bytes 21 to 35 match columns 1 to
// 15. The help has no place and gets an empty span list and a null `rendered`; the top-level
// `rendered` repeats the plain text form without colours.
TEST(RenderJson, CompilerShape) {
    TestSource src(kFile);
    Diagnostic d{Level::Error,
                 "custom attribute panicked",
                 src.place_of("#[get(\"/{id\")]"),
                 {{Level::Help, "message: boom", std::nullopt}}};
    EXPECT_EQ(
        render_json(src.map, d),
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

// The accented letter is two bytes but one character. The first line has 8 characters, so its
// highlight ends at 9, where counting bytes would give 10. column_end belongs to the last line,
// just after its brace, and can therefore be close to column_start.
TEST(RenderJson, MultiLineSpanCountsCharacters) {
    TestSource src("fn é() {\n    x\n}\n");
    const Place whole{src.file, 0, static_cast<std::uint32_t>(src.map.text(src.file).size() - 1)};
    const std::string json = render_json(src.map, Diagnostic{Level::Error, "m", whole, {}});
    EXPECT_NE(json.find("\"line_start\":1,\"line_end\":3,\"column_start\":1,\"column_end\":2"),
              std::string::npos);
    EXPECT_NE(json.find("{\"text\":\"fn é() {\",\"highlight_start\":1,\"highlight_end\":9}"),
              std::string::npos);
}

// The errors of an answer, each at its own place; a span without a place
// is the call site.
TEST(CompileErrors, TakenFromTheAnswer) {
    // The source itself contains two compile_error calls, yet only the messages put into the
    // answer may be reported, so exactly two are expected.
    TestSource src("fn f() { compile_error!(\"user\"); ::core::compile_error! { \"inner\" } }\n");
    auto item = syntax::lex_file(src.map, src.file).value();
    // Covers the bytes of `fn`, a range that differs from the first error's, so a mix-up of the
    // two places would show.
    const syntax::Span call_site = src.map.make_span(src.file, 0, 2);
    // Token 0 is `fn`, 1 the name, 2 the parentheses and 3 the body with its braces.
    const syntax::Span name = item[1].span();
    const syntax::Span body = item[3].span();
    syntax::Error error = syntax::Error::between(name, body, "over the item");
    // A default span stands for no place, and combining keeps both messages separate and in order.
    error.combine(syntax::Error::at(syntax::Span{}, "made by the library"));
    codegen::Answer answer;
    answer.errors = error.messages();
    const auto found = error_diagnostics(src.map, answer, call_site);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "over the item");
    // The joined range starts at the name, byte 3, and ends after the body's closing brace, which
    // leaves out only the final newline.
    EXPECT_EQ(found[0].place->begin, 3u);
    EXPECT_EQ(found[0].place->end, src.map.text(src.file).size() - 1);
    EXPECT_EQ(found[1].message, "made by the library");
    EXPECT_EQ(found[1].place->begin, 0u);  // a span without a place is the call site
    EXPECT_EQ(found[1].place->end, 2u);
}

}  // namespace
}  // namespace tarvo::cli
