// The items of a token stream, read by the syntax layer, and the trees that
// each one covers. The expander reads the file once, strictly (a file that
// does not parse is not expanded); what an attribute produced is read again
// with this, to find the attributes it carries in turn.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tarvo/syntax/item.hpp"

namespace tarvo::cli {

using syntax::TokenStream;

// Inner attributes at the top of `stream`, then items, each with its range
// (the attributes are the trees before the first item). Function bodies are
// taken as they are: the compiler checks the output. Nothing when the
// stream is not items, which leaves it for the compiler to report.
std::optional<std::vector<syntax::Item>> read_items(const TokenStream& stream);

// Whether the ranges of `items` follow each other within `size` trees.
bool ranges_fit(const std::vector<syntax::Item>& items, std::size_t size);

// Copies of the trees [begin, end) of `stream`.
TokenStream copy_trees(const TokenStream& stream, std::size_t begin, std::size_t end);

// The trees [begin, end) moved out of a stream that is not read again,
// without the two trees of an outer attribute at `skip` when one is given.
TokenStream take_trees(TokenStream& stream, std::size_t begin, std::size_t end,
                       std::optional<std::size_t> skip = std::nullopt);

}  // namespace tarvo::cli
