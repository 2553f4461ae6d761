// Everything from an expression's text to its program, shared by the check
// of an expression (check.cpp) and its compilation (regex.cpp).
#pragma once

#include <string_view>

#include "error.hpp"
#include "program.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// Parses `pattern` and compiles it into `program` (empty), with the default
// limits: its instructions, ranges, start and group names, or the first
// error. The pattern text and what a search may know before it starts are
// left for the caller.
Result<Unit, ErrorKind> build(std::string_view pattern, Program& program);

}  // namespace tarvo::regex
