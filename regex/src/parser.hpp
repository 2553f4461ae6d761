// Reading an expression's text into its syntax tree, with the exact
// description of the first thing that is wrong with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ast.hpp"
#include "error.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// Parses the whole pattern into `tree` (empty), then checks that no node
// nests deeper than `nest_limit`. Built in place: a tree handed back in a
// Result would compile its moves and drop into every step that passes it on.
Result<Unit, ErrorKind> parse(std::string_view pattern, std::uint32_t nest_limit, ast::Ast& tree);

}  // namespace tarvo::regex
