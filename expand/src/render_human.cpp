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
// than seven lines are shortened to the first four and the last two. A row
// is at most kMaxColumns wide, as the compiler's rows are when standard
// error is not a terminal: a longer line shows a window of itself around
// what is underlined (see snippet.hpp).
#include <algorithm>
#include <string>

#include "render.hpp"
#include "snippet.hpp"
#include "tarvo/expand/terminal_text.hpp"

namespace tarvo::cli {
namespace {

constexpr std::uint32_t kMaxFullLines = 7;
constexpr std::uint32_t kHeadLines = 4;
constexpr std::uint32_t kTailLines = 2;
constexpr std::uint32_t kMaxColumns = 140;

// Wraps text in an ANSI sequence and its reset. With colour off, or for empty text, the text comes
// back unchanged, so callers need not test for either.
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
        case Level::Error:
            return "1;91";
        case Level::Warning:
            return "1;93";
        case Level::Note:
            return "1;92";
        case Level::Help:
            return "1;96";
    }
    return "1";
}

// Zero counts as one digit, so a diagnostic without any place still gets a gutter one column wide.
std::uint32_t digits(std::uint32_t n) {
    std::uint32_t d = 1;
    while (n >= 10)
        n /= 10, ++d;
    return d;
}

// The last line number a snippet of this place shows.
std::uint32_t last_shown_line(const syntax::SourceMap& map, const Place& p) {
    return extent_of(map, p).line_end;
}

// Appends snippet rows to `out`, the string that render_human also appends to directly, so rows
// stand in the order of the calls. Map, painter and string are held by reference and must outlive
// the writer. The width must fit every line number shown, because number() pads by the difference.
class SnippetWriter {
  public:
    SnippetWriter(const syntax::SourceMap& map, const Painter& paint, std::uint32_t width,
                  std::string& out)
        : map_(map), paint_(paint), width_(width), out_(out) {}

    void location_line(const Place& p) {
        const Extent x = extent_of(map_, p);
        out_ += std::string(width_, ' ') + paint_(kGutter, "--> ") +
                terminal_safe(map_.name(p.file)) + ":" + std::to_string(x.line_start) + ":" +
                std::to_string(x.column_start) + "\n";
    }

    void empty_gutter() { out_ += std::string(width_, ' ') + paint_(kGutter, " |") + "\n"; }

    void snippet(const Place& p, Level level) {
        const Extent x = extent_of(map_, p);
        location_line(p);
        empty_gutter();
        if (x.line_start == x.line_end)
            single_line(p, x, level);
        else
            multi_line(p, x, level);
    }

  private:
    std::string number(std::uint32_t line) const {
        std::string n = std::to_string(line);
        return std::string(width_ - n.size(), ' ') + n;
    }

    // Columns left for source text after the gutter and `art` columns of art.
    std::uint32_t code_width(std::uint32_t art) const {
        // The gutter takes width_ + 3 columns: the number, " |" and a space. The min keeps the
        // unsigned subtraction from wrapping, and the max leaves the text at least 20 columns.
        // With a one-digit gutter and two columns of art, 140 - 6 = 134 remain.
        return std::max<std::uint32_t>(kMaxColumns - std::min(kMaxColumns, width_ + 3 + art), 20);
    }

    // An empty body adds nothing after the gutter bar. The blank after a bar of art lies outside
    // its colour sequence, so the trimming below finds it with colours on as well.
    void source_line(std::uint32_t line, std::string_view art, const std::string& text) {
        std::string row = paint_(kGutter, number(line) + " |");
        std::string body = std::string(art) + text;
        if (!body.empty()) row += " " + body;
        // A line that is only art keeps no trailing blanks.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        out_ += row + "\n";
    }

    void marker_line(std::string_view marks) {
        out_ += std::string(width_, ' ') + paint_(kGutter, " |") + " " + std::string(marks) + "\n";
    }

    void single_line(const Place& p, const Extent& x, Level level) {
        const std::string_view line = map_.line_text(p.file, x.line_start);
        const LineWindow w =
            choose_window(line, x.begin_in_line, x.last_in_line + 1, code_width(0));
        source_line(x.line_start, "", shown_text(line, w));
        // Marks are placed by columns of the shown text, not of the source line, since the window
        // may begin further right in the line.
        const std::uint32_t start = shown_column(line, w, x.begin_in_line);
        // When the last underlined character is inside the window, the marks cover its full width;
        // otherwise they stop where the window ends.
        const std::uint32_t stop = x.last_in_line < w.end ? shown_column(line, w, x.last_in_line) +
                                                                char_width(line, x.last_in_line)
                                                          : shown_column(line, w, w.end);
        // At least one mark is drawn, even where start and stop coincide. A start of 4 and a stop
        // of 9 give five.
        const std::uint32_t n = stop > start ? stop - start : 1;
        out_ += std::string(width_, ' ') + paint_(kGutter, " |") + " " + std::string(start, ' ') +
                paint_(level_colour(level), std::string(n, '^')) + "\n";
    }

    // Draws the first line, the lines below it beside a bar, and a closing marker. Each source row
    // has two columns of art before its text ("/ ", "| " or two blanks), hence code_width(2), and
    // the marker rows allow for the same two.
    void multi_line(const Place& p, const Extent& x, Level level) {
        const std::string_view colour = level_colour(level);
        const std::uint32_t cols = code_width(2);
        const std::string_view first = map_.line_text(p.file, x.line_start);
        const LineWindow head = choose_window(first, x.begin_in_line, x.begin_in_line + 1, cols);
        // A range that starts at the first nonblank character needs only a "/" beside the line.
        // Any other start gets a marker row that points at its column.
        const bool starts_line = first.find_first_not_of(" \t") == x.begin_in_line;
        if (starts_line) {
            source_line(x.line_start, paint_(colour, "/") + " ", shown_text(first, head));
        } else {
            source_line(x.line_start, "  ", shown_text(first, head));
            const std::uint32_t at = shown_column(first, head, x.begin_in_line);
            // With at = 4 this is a blank, five underscores and "^" in column 6, counted from 0:
            // below the character, which stands after two columns of art.
            marker_line(" " + paint_(colour, std::string(at + 1, '_') + "^"));
        }
        const std::uint32_t count = x.line_end - x.line_start + 1;
        const bool shorten = count > kMaxFullLines;
        const std::string bar = paint_(colour, "|") + " ";
        const std::string_view last = map_.line_text(p.file, x.line_end);
        const LineWindow tail = choose_window(last, x.last_in_line, x.last_in_line + 1, cols);
        for (std::uint32_t line = x.line_start + 1; line <= x.line_end; ++line) {
            if (shorten && line == x.line_start + kHeadLines) {
                // Three dots and width_ blanks put this bar in column width_ + 3, in line with the
                // bars of the source rows.
                out_ +=
                    paint_(kGutter, "...") + std::string(width_, ' ') + paint_(colour, "|") + "\n";
                // The loop's own ++line follows the continue, so the next row drawn is line_end -
                // 1, the first of the two tail lines.
                line = x.line_end - kTailLines;
                continue;
            }
            const std::string_view text = map_.line_text(p.file, line);
            source_line(
                line, bar,
                shown_text(text, line == x.line_end ? tail : choose_window(text, 0, 0, cols)));
        }
        const std::uint32_t end =
            std::min(shown_column(last, tail, x.last_in_line), shown_column(last, tail, tail.end));
        // The bar fills the first column of art, and end + 1 underscores lead to the "^". With end
        // = 3 it stands in column 5, two columns of art plus three of text.
        marker_line(paint_(colour, "|" + std::string(end + 1, '_') + "^"));
    }

    const syntax::SourceMap& map_;
    const Painter& paint_;
    std::uint32_t width_;
    std::string& out_;
};

}  // namespace

// Writes the heading and main snippet, then goes through the children twice: first those without a
// place, as "=" rows under the main snippet, then those with one, each with its own heading and
// snippet. Within each group the children keep their order.
std::string render_human(const syntax::SourceMap& map, const Diagnostic& d, bool colour) {
    const Painter paint(colour);
    std::uint32_t widest = 0;
    if (d.place) widest = std::max(widest, last_shown_line(map, *d.place));
    for (const auto& c : d.children)
        if (c.place) widest = std::max(widest, last_shown_line(map, *c.place));
    const std::uint32_t width = digits(widest);

    std::string out = paint(level_colour(d.level), level_name(d.level)) +
                      paint(kBold, ": " + terminal_safe(d.message, Layout::Kept)) + "\n";
    SnippetWriter w(map, paint, width, out);
    if (d.place) w.snippet(*d.place, d.level);

    bool gap_written = false;
    for (const auto& c : d.children) {
        if (c.place) continue;
        // One empty gutter row sets the first "=" row apart from what is above it; the others
        // follow directly.
        if (!gap_written) w.empty_gutter(), gap_written = true;
        out += std::string(width, ' ') + paint(kGutter, " =") + " " +
               paint(kBold, std::string(level_name(c.level)) + ":") + " " +
               terminal_safe(c.message, Layout::Kept) + "\n";
    }
    for (const auto& c : d.children) {
        if (!c.place) continue;
        w.empty_gutter();
        out += paint(level_colour(c.level), level_name(c.level)) +
               paint(kBold, ": " + terminal_safe(c.message, Layout::Kept)) + "\n";
        w.snippet(*c.place, c.level);
    }
    return out + "\n";
}

}  // namespace tarvo::cli
