// Printing an expanded file: what expansion left alone as it was written,
// what it produced printed as readable source, one item after the other.
#pragma once

#include <string>
#include <vector>

#include "tarvo/expand/expander.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

// One item (or a run of tokens that are no items) on lines of its own,
// four spaces of indentation per `indent`.
std::string print_items(const syntax::TokenStream& items, unsigned indent = 0);

// The whole file from its layout. Consecutive pieces that stand next to each
// other in the file are copied as one run, with the comments between them.
std::string print_file(const syntax::SourceMap& map, const std::vector<OutputPiece>& layout);

}  // namespace tarvo::cli
