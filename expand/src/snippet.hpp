// Where a place lies in its file, in the terms a snippet needs: lines, char
// columns (for "-->" and JSON), and the part of a line that is shown.
//
// A source line is shown as the compiler shows it: tabs as four spaces,
// control characters escaped (see terminal_text.hpp), and a line wider than
// the snippet cut to a window around what is underlined, with "..." over
// the first or last three columns where it was cut. All that is computed
// from the bytes near the place, never from the whole line, so a file of one
// long line with many errors costs time and output linear in their number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tarvo/expand/diagnostic.hpp"

namespace tarvo::cli {

struct Extent {
    std::uint32_t line_start = 0, line_end = 0;  // lines of the first and the last character
    std::uint32_t column_start = 0;              // 1-based char column of the first character
    std::uint32_t column_end = 0;                // 1-based char column just after the end
    std::uint32_t line_of_end = 0;               // line of the end offset (for JSON)
    std::uint32_t begin_in_line = 0;             // byte of the first character in its line
    std::uint32_t last_in_line = 0;              // byte of the last character in its line
};

Extent extent_of(const syntax::SourceMap& map, const Place& place);

// The bytes [begin, end) of a line that are shown, and whether the line goes
// on to the left or the right of them.
struct LineWindow {
    std::size_t begin = 0, end = 0;
    bool cut_left = false, cut_right = false;
};

// All of `line` when it fits in `width` display columns; otherwise `width`
// columns that hold the bytes [from, to) with as much on either side as
// fits (or that start at `from` when those alone are wider).
LineWindow choose_window(std::string_view line, std::size_t from, std::size_t to,
                         std::uint32_t width);

// The window's text as shown, with "..." where it is cut.
std::string shown_text(std::string_view line, const LineWindow& w);

// 0-based display column, in the shown text, of the character at byte `at`
// of the line: 0 left of the window, the window's width right of it.
std::uint32_t shown_column(std::string_view line, const LineWindow& w, std::size_t at);

// Display width of the character at byte `at` (a tab is 4, an escaped
// character as wide as its escape).
std::uint32_t char_width(std::string_view line, std::size_t at);

}  // namespace tarvo::cli
