// Turning the syntax tree into the automaton, with the flags applied and the
// compiled size kept under the limit.
#pragma once

#include <cstddef>

#include "ast.hpp"
#include "error.hpp"
#include "program.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// The compiled size is counted as the bytes of the instructions and of the
// class ranges; exceeding `size_limit` refuses the expression.
Result<Program, ErrorKind> compile(const ast::Ast& tree, std::size_t size_limit);

}  // namespace tarvo::regex
