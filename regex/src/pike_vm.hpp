// The matcher: a Pike VM, which runs all threads of the automaton in lock
// step over the haystack, so its time is linear in the haystack for a given
// expression and it never backtracks. Threads are kept in priority order,
// which gives the leftmost-first match a backtracking engine would find.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "program.hpp"

namespace tarvo::regex {

// Slot 2i and 2i+1 hold the start and end of group i; kUnset where the group
// did not take part.
inline constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

// The slots of the first match of an unanchored search, or nothing. With
// `stop_at_match`, returns as soon as any match is certain (slots then unset).
std::optional<std::vector<std::size_t>> pike_search(const Program& prog,
                                                    std::string_view haystack,
                                                    bool stop_at_match);

// Whether every path from the start tests for the start of the text before
// consuming anything.
bool starts_anchored(const Program& prog);

}  // namespace tarvo::regex
