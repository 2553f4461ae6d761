// Turning the syntax tree into the automaton, with the flags applied and the
// compiled size kept under the limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ast.hpp"
#include "error.hpp"
#include "program.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// The compiled size is counted as the bytes of the instructions and of the
// class ranges; exceeding `size_limit` refuses the expression.
// The nesting limit applied to the expression as it will be compiled (see
// TranslatedDepth); the syntax tree has passed its own nesting check.
Result<Unit, ErrorKind> check_translated_depth(const ast::Ast& tree, std::uint32_t nest_limit);

// Fills in the instructions, ranges and start of `out` (empty); its group
// names are left for the caller to move from the tree.
Result<Unit, ErrorKind> compile(const ast::Ast& tree, std::size_t size_limit, Program& out);

}  // namespace tarvo::regex
