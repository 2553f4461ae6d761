// Reading an expression's text into its syntax tree, with the exact
// description of the first thing that is wrong with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "ast.hpp"
#include "error.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// Parses the whole pattern, then checks that no node nests deeper than
// `nest_limit`.
Result<ast::Ast, ErrorKind> parse(std::string_view pattern, std::uint32_t nest_limit);

}  // namespace tarvo::regex
