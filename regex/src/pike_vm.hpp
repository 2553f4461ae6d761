// The matcher: a Pike VM, which runs all threads of the automaton in lock
// step over the haystack, so its time is linear in the haystack for a given
// expression and it never backtracks. Threads are kept in priority order,
// which gives the leftmost-first match a backtracking engine would find.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "program.hpp"
#include "tarvo/regex/regex.hpp"

namespace tarvo::regex {

// Whether an unanchored search finds a match. With `captures`, the groups of
// the first match go there (one entry per group); without, the search stops
// as soon as any match is certain.
bool pike_search(const Program& prog, std::string_view haystack, Captures* captures);

// Whether every path from the start tests for the start of the text before
// consuming anything.
bool starts_anchored(const Program& prog);

// The characters that every path from the start consumes first, in order,
// before anything else is consumed or branches (UTF-8).
std::string literal_prefix(const Program& prog);

}  // namespace tarvo::regex
