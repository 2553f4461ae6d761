// The operands of `pattern` and `regex`: those on the command line, then the
// lines of a --from file. A line ends with LF or CR LF; a last line without
// a line break counts, an empty file gives no operands. Route patterns and
// expressions are Rust strings, so an operand that is not UTF-8 is refused
// (and JSON output stays valid).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/result.hpp"

namespace tarvo::cli {

// `what` names an operand in messages ("pattern"). The error is the message
// for print_error.
Result<std::vector<std::string>, std::string> gather_operands(
    std::vector<std::string> given, const std::optional<std::string>& from, std::string_view what);

}  // namespace tarvo::cli
