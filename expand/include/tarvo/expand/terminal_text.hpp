// Text from the user's files and arguments on its way to a terminal or a
// table. A route path, a resource name or a panic message may hold escape
// sequences, carriage returns or line breaks that would recolour the
// terminal, retitle its window or forge a row of a table; they are shown
// escaped instead, the way Rust's debug formatting writes them: "\n", "\r",
// "\t", "\0", "\u{1b}" (lower-case hex), and "\xff" for a byte that is not
// UTF-8. The escaped characters are the C0 and C1 control characters, DEL,
// and the bidirectional controls that reorder what the terminal shows.
// Backslashes are not doubled: patterns such as "{id:\d+}" read as written.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::cli {

enum class Layout {
    Kept,     // line breaks and tabs stay (messages, source lines)
    Escaped,  // line breaks and tabs are escaped too (table cells, one-line fields)
};

std::string terminal_safe(std::string_view text, Layout layout = Layout::Escaped);

// Whether `c` is shown escaped (line break and tab aside).
bool needs_escape(char32_t c);

}  // namespace tarvo::cli
