// Printing an expanded file: one top-level item after the other, each on
// lines of its own, so that the output reads like source.
#pragma once

#include <string>

#include "tarvo/syntax/token.hpp"

namespace tarvo::cli {

std::string print_items(const syntax::TokenStream& file);

}  // namespace tarvo::cli
