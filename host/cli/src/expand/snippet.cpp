/*
 * Turns a byte range of a source file into the lines and columns used to print and underline it.
 * extent_of clamps the range, finds its last visible character, takes lines and char columns from
 * the SourceMap and display columns from display_column. display_line and display_column must
 * widen a tab by the same four cells, or underlines drift away from the text.
 */
#include "expand/snippet.hpp"

namespace tarvo::cli {
namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offset of the start of `line` in the file's text.
std::uint32_t line_start_offset(const syntax::SourceMap& map, syntax::FileId file,
                                std::uint32_t line) {
    // Both pointers must lie in the same buffer, so line_text has to return a view into the file's
    // text, not a copy.
    return static_cast<std::uint32_t>(map.line_text(file, line).data() - map.text(file).data());
}

}  // namespace

std::string display_line(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c == '\t') out += "    ";
        else out += c;
    }
    return out;
}

// For a line of tab, `a`, `b` and offset 2, the tab adds 4 and `a` adds 1, giving 5. An offset
// beyond the line stops at its end.
std::uint32_t display_column(std::string_view line, std::size_t offset) {
    std::uint32_t col = 0;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
        if (line[i] == '\t') col += 4;
        else if (!continuation(line[i])) ++col;
    }
    return col;
}

Extent extent_of(const syntax::SourceMap& map, const Place& place) {
    const std::string& text = map.text(place.file);
    const auto size = static_cast<std::uint32_t>(text.size());
    std::uint32_t begin = std::min(place.begin, size);
    // Clamping also repairs a reversed range: an end before begin becomes an empty range at begin.
    std::uint32_t end = std::min(std::max(place.end, begin), size);
    // The last character of the range; an empty range is shown as the one
    // character at its start, and trailing line breaks are not underlined.
    std::uint32_t last = end > begin ? end - 1 : begin;
    // For "ab\r\n" with the range 0 to 4, last steps from 3 over both line break bytes to 1, the
    // `b`. Stepping over continuation bytes leaves it on a character's first byte.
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
    // An empty range is shown as one character, so its end column moves one past its start.
    if (end == begin) x.column_end = s.column + 1, x.line_of_end = s.line;

    std::string_view first_line = map.line_text(place.file, s.line);
    std::string_view last_line = map.line_text(place.file, l.line);
    x.display_start = display_column(first_line, begin - line_start_offset(map, place.file, s.line));
    const std::uint32_t last_in_line = last - line_start_offset(map, place.file, l.line);
    x.display_last = display_column(last_line, last_in_line);
    x.display_last_width = last_in_line < last_line.size() && last_line[last_in_line] == '\t' ? 4 : 1;
    return x;
}

}  // namespace tarvo::cli
