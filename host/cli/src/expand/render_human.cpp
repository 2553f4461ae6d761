// The compiler's text layout:
//
//     error: message
//      --> file:line:column
//       |
//     3 | #[get("/{id")]
//       | ^^^^^^^^^^^^^^
//       |
//       = help: message: ...
//
// Line numbers are right-aligned in a gutter as wide as the largest one. A
// range over several lines is drawn with a bar on the left ("/" or a
// "____^" start marker, "|" down the side, "|___^" under its end), and more
// than seven lines are shortened to the first four and the last two.
#include <algorithm>
#include <string>

#include "expand/render.hpp"
#include "expand/snippet.hpp"

namespace tarvo::cli {
namespace {

// kMaxFullLines must not be less than kHeadLines + kTailLines. Otherwise the jump in multi_line
// could go backwards and reach the same line again without end.
constexpr std::uint32_t kMaxFullLines = 7;
constexpr std::uint32_t kHeadLines = 4;
constexpr std::uint32_t kTailLines = 2;

// Wraps text in an SGR escape sequence, or returns it unchanged when colours are off. The escapes
// add characters but no width on screen, so padding has to be measured on the plain text, before
// painting.
class Painter {
public:
    explicit Painter(bool on) : on_(on) {}
    std::string operator()(std::string_view code, std::string_view text) const {
        if (!on_ || text.empty()) return std::string(text);
        return "\x1b[" + std::string(code) + "m" + std::string(text) + "\x1b[0m";
    }

private:
    bool on_;
};

constexpr std::string_view kGutter = "1;94";
constexpr std::string_view kBold = "1";

std::string_view level_colour(Level level) {
    switch (level) {
        case Level::Error: return "1;91";
        case Level::Warning: return "1;93";
        case Level::Note: return "1;92";
        case Level::Help: return "1;96";
    }
    return "1";
}

// Zero counts as one digit, so the gutter is at least one column wide; 9 gives 1, 10 gives 2.
std::uint32_t digits(std::uint32_t n) {
    std::uint32_t d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

// The last line number a snippet of this place shows.
std::uint32_t last_shown_line(const syntax::SourceMap& map, const Place& p) {
    return extent_of(map, p).line_end;
}

// Appends to the caller's string and keeps references to it, the map and the painter, so all three
// must outlive the writer. The width is fixed for a whole diagnostic, which keeps the bars of all
// its snippets in one column.
class SnippetWriter {
public:
    SnippetWriter(const syntax::SourceMap& map, const Painter& paint, std::uint32_t width,
                  std::string& out)
        : map_(map), paint_(paint), width_(width), out_(out) {}

    void location_line(const Place& p) {
        const Extent x = extent_of(map_, p);
        out_ += std::string(width_, ' ') + paint_(kGutter, "--> ") + map_.name(p.file) + ":" +
                std::to_string(x.line_start) + ":" + std::to_string(x.column_start) + "\n";
    }

    void empty_gutter() { out_ += std::string(width_, ' ') + paint_(kGutter, " |") + "\n"; }

    void snippet(const Place& p, Level level) {
        const Extent x = extent_of(map_, p);
        location_line(p);
        empty_gutter();
        if (x.line_start == x.line_end) single_line(p, x, level);
        else multi_line(p, x, level);
    }

private:
    std::string number(std::uint32_t line) const {
        std::string n = std::to_string(line);
        // `width_` must have room for the longest number shown, or this unsigned subtraction wraps
        // round. render_human ensures it by measuring all places first.
        return std::string(width_ - n.size(), ' ') + n;
    }

    std::string source(const Place& p, std::uint32_t line) const {
        return display_line(map_.line_text(p.file, line));
    }

    // `art` is what goes between the gutter and the text: empty for a range on one line, two
    // columns wide for a range over several.
    void source_line(std::uint32_t line, std::string_view art, const std::string& text) {
        std::string row = paint_(kGutter, number(line) + " |");
        std::string body = std::string(art) + text;
        if (!body.empty()) row += " " + body;
        // A line that is only art keeps no trailing blanks.
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out_ += row + "\n";
    }

    void marker_line(std::string_view marks) {
        out_ += std::string(width_, ' ') + paint_(kGutter, " |") + " " + std::string(marks) + "\n";
    }

    void single_line(const Place& p, const Extent& x, Level level) {
        source_line(x.line_start, "", source(p, x.line_start));
        // The last character counts with its own display width. A range from column 4 to a last
        // character at 9 of width 1 gets 9 + 1 - 4 = 6 carets; with width 2 it gets 7. An empty
        // range still gets one.
        const std::uint32_t n = x.display_last + x.display_last_width - x.display_start;
        out_ += std::string(width_, ' ') + paint_(kGutter, " |") + " " +
                std::string(x.display_start, ' ') +
                paint_(level_colour(level), std::string(std::max<std::uint32_t>(n, 1), '^')) + "\n";
    }

    void multi_line(const Place& p, const Extent& x, Level level) {
        const std::string_view colour = level_colour(level);
        const std::string first = source(p, x.line_start);
        // With only blanks before the range, a "/" beside the text is enough. Otherwise an extra
        // row has to point at the column where the range starts.
        const bool starts_line = first.find_first_not_of(' ') == x.display_start;
        if (starts_line) {
            source_line(x.line_start, paint_(colour, "/") + " ", first);
        } else {
            source_line(x.line_start, "  ", first);
            // The text is shifted right by the two columns of art. For a start at column 4, one
            // blank and five underscores put the caret at offset 6, which is 2 + 4.
            marker_line(" " + paint_(colour, std::string(x.display_start + 1, '_') + "^"));
        }
        const std::uint32_t count = x.line_end - x.line_start + 1;
        const bool shorten = count > kMaxFullLines;
        const std::string bar = paint_(colour, "|") + " ";
        for (std::uint32_t line = x.line_start + 1; line <= x.line_end; ++line) {
            if (shorten && line == x.line_start + kHeadLines) {
                // The three dots plus `width_` blanks are as wide as the gutter, its bar and the
                // blank after it, so this "|" lines up with those of the other rows.
                out_ += paint_(kGutter, "...") + std::string(width_, ' ') + paint_(colour, "|") + "\n";
                line = x.line_end - kTailLines;
                continue;
            }
            source_line(line, bar, source(p, line));
        }
        // Here "|" takes the place of the blank in the start marker, so the same sum holds: 1 +
        // display_last + 1 columns come before the caret.
        marker_line(paint_(colour, "|" + std::string(x.display_last + 1, '_') + "^"));
    }

    const syntax::SourceMap& map_;
    const Painter& paint_;
    std::uint32_t width_;
    std::string& out_;
};

}  // namespace

std::string render_human(const syntax::SourceMap& map, const Diagnostic& d, bool colour) {
    const Painter paint(colour);
    std::uint32_t widest = 0;
    if (d.place) widest = std::max(widest, last_shown_line(map, *d.place));
    for (const auto& c : d.children)
        if (c.place) widest = std::max(widest, last_shown_line(map, *c.place));
    const std::uint32_t width = digits(widest);

    std::string out = paint(level_colour(d.level), level_name(d.level)) +
                      paint(kBold, ": " + d.message) + "\n";
    // The writer and the code below append to the same `out`, so the order of the calls is the
    // order of the text.
    SnippetWriter w(map, paint, width, out);
    if (d.place) w.snippet(*d.place, d.level);

    // Children without a place come first, as "=" lines under the main snippet, whatever their
    // position in the list. One empty gutter row is written before the first of them, and none if
    // there are none.
    bool gap_written = false;
    for (const auto& c : d.children) {
        if (c.place) continue;
        if (!gap_written) w.empty_gutter(), gap_written = true;
        out += std::string(width, ' ') + paint(kGutter, " =") + " " +
               paint(kBold, std::string(level_name(c.level)) + ":") + " " + c.message + "\n";
    }
    // The second pass gives each child with a place a heading and a snippet of its own, coloured
    // by the child's level and not by that of the diagnostic.
    for (const auto& c : d.children) {
        if (!c.place) continue;
        w.empty_gutter();
        out += paint(level_colour(c.level), level_name(c.level)) + paint(kBold, ": " + c.message) + "\n";
        w.snippet(*c.place, c.level);
    }
    // The extra newline leaves an empty line between one diagnostic and the next.
    return out + "\n";
}

}  // namespace tarvo::cli
