#include "snippet.hpp"

#include <algorithm>

#include "tarvo/expand/terminal_text.hpp"
#include "tarvo/expand/utf8.hpp"

namespace tarvo::cli {
namespace {

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset of the start of `line` in the file's text.
std::uint32_t line_start_offset(const syntax::SourceMap& map, syntax::FileId file,
                                std::uint32_t line) {
    return static_cast<std::uint32_t>(map.line_text(file, line).data() - map.text(file).data());
}

std::size_t char_length(std::string_view line, std::size_t at) {
    const std::size_t n = decode_utf8_at(line, at).length;
    return n == 0 ? 1 : n;
}

std::size_t previous_char(std::string_view line, std::size_t at) {
    do
        --at;
    while (at > 0 && continuation(line[at]));
    return at;
}

// Appends the shown form of the character at `at`; returns its length in bytes.
std::size_t append_shown(std::string& out, std::string_view line, std::size_t at) {
    const std::size_t n = char_length(line, at);
    if (line[at] == '\t')
        out += "    ";
    else
        out += terminal_safe(line.substr(at, n));
    return n;
}

// Display columns of the bytes [from, to), counting at most up to `limit`.
std::uint32_t width_of(std::string_view line, std::size_t from, std::size_t to,
                       std::uint32_t limit) {
    std::uint32_t w = 0;
    for (std::size_t i = from; i < to && w <= limit; i += char_length(line, i))
        w += char_width(line, i);
    return w;
}

}  // namespace

std::uint32_t char_width(std::string_view line, std::size_t at) {
    if (at >= line.size()) return 1;
    if (line[at] == '\t') return 4;
    const Decoded d = decode_utf8_at(line, at);
    if (d.length != 0 && !needs_escape(d.c)) return 1;
    return static_cast<std::uint32_t>(terminal_safe(line.substr(at, char_length(line, at))).size());
}

LineWindow choose_window(std::string_view line, std::size_t from, std::size_t to,
                         std::uint32_t width) {
    from = std::min(from, line.size());
    to = std::clamp(to, from, line.size());
    // A line of at most `width` bytes fits unless it holds wide characters.
    if (line.size() <= width || width_of(line, 0, line.size(), width) <= width)
        return LineWindow{0, line.size(), false, false};
    LineWindow w;
    const std::uint32_t marked = width_of(line, from, to, width);
    std::uint32_t room = marked < width ? (width - marked) / 2 : 0;
    // Take what fits on the left of `from`, then fill the width to the right.
    w.begin = from;
    while (w.begin > 0) {
        const std::size_t prev = previous_char(line, w.begin);
        const std::uint32_t cw = char_width(line, prev);
        if (cw > room) break;
        room -= cw;
        w.begin = prev;
    }
    std::uint32_t used = 0;
    w.end = w.begin;
    while (w.end < line.size() && used + char_width(line, w.end) <= width) {
        used += char_width(line, w.end);
        w.end += char_length(line, w.end);
    }
    // Near the end of the line, the columns left over go to the left.
    while (w.end == line.size() && w.begin > 0) {
        const std::size_t prev = previous_char(line, w.begin);
        const std::uint32_t cw = char_width(line, prev);
        if (used + cw > width) break;
        used += cw;
        w.begin = prev;
    }
    w.cut_left = w.begin > 0;
    w.cut_right = w.end < line.size();
    return w;
}

std::string shown_text(std::string_view line, const LineWindow& w) {
    std::string text;
    for (std::size_t i = w.begin; i < w.end;)
        i += append_shown(text, line, i);
    if (!w.cut_left && !w.cut_right) return text;
    // The cut edges become "...": over the first and last three columns,
    // which are single bytes except where a character is wider than one.
    auto cells_from_left = [&](std::size_t cells) {
        std::size_t b = 0;
        for (std::size_t c = 0; c < cells && b < text.size(); ++c) {
            ++b;
            while (b < text.size() && continuation(text[b]))
                ++b;
        }
        return b;
    };
    if (w.cut_left) text.replace(0, cells_from_left(3), "...");
    if (w.cut_right) {
        std::size_t b = text.size();
        for (int c = 0; c < 3 && b > 0; ++c)
            b = previous_char(text, b);
        text.replace(b, text.size() - b, "...");
    }
    return text;
}

std::uint32_t shown_column(std::string_view line, const LineWindow& w, std::size_t at) {
    if (at <= w.begin) return 0;
    return width_of(line, w.begin, std::min(at, w.end), UINT32_MAX);
}

Extent extent_of(const syntax::SourceMap& map, const Place& place) {
    const std::string& text = map.text(place.file);
    const auto size = static_cast<std::uint32_t>(text.size());
    std::uint32_t begin = std::min(place.begin, size);
    std::uint32_t end = std::min(std::max(place.end, begin), size);
    // The last character of the range; an empty range is shown as the one
    // character at its start, and trailing line breaks are not underlined.
    std::uint32_t last = end > begin ? end - 1 : begin;
    while (last > begin && (continuation(text[last]) || text[last] == '\n' || text[last] == '\r'))
        --last;

    Extent x;
    const auto s = map.location(place.file, begin);
    const auto l = map.location(place.file, last);
    const auto e = map.location(place.file, end);
    x.line_start = s.line;
    x.line_end = l.line;
    x.column_start = s.column;
    x.line_of_end = e.line;
    x.column_end = e.column;
    if (end == begin) x.column_end = s.column + 1, x.line_of_end = s.line;
    x.begin_in_line = begin - line_start_offset(map, place.file, s.line);
    x.last_in_line = last - line_start_offset(map, place.file, l.line);
    return x;
}

}  // namespace tarvo::cli
