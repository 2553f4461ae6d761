// Where a place lies in its file, in the terms a snippet needs: lines, char
// columns (for "-->" and JSON) and display columns (for underlining, with a
// tab shown as four spaces).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "expand/diagnostic.hpp"

namespace tarvo::cli {

struct Extent {
    std::uint32_t line_start = 0, line_end = 0;  // lines of the first and the last character
    std::uint32_t column_start = 0;               // 1-based char column of the first character
    std::uint32_t column_end = 0;                 // 1-based char column just after the end
    std::uint32_t line_of_end = 0;                // line of the end offset (for JSON)
    std::uint32_t display_start = 0;              // 0-based display column of the first character
    std::uint32_t display_last = 0;               // 0-based display column of the last character
    std::uint32_t display_last_width = 1;         // display width of the last character
};

Extent extent_of(const syntax::SourceMap& map, const Place& place);

// The line as shown: tabs become four spaces.
std::string display_line(std::string_view line);

// Display column of the byte `offset` of `line`.
std::uint32_t display_column(std::string_view line, std::size_t offset);

}  // namespace tarvo::cli
