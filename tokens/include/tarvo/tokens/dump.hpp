// The token dump: one line per token tree, in the format that the Rust
// compiler's own tokens are dumped in, so that the two can be diffed.
//
//   LINE:COLUMN open DELIM      DELIM is ( { [ or none, at the group's open span
//   LINE:COLUMN close DELIM     ) } ] or none, at the group's close span
//   LINE:COLUMN ident TEXT      raw identifiers as r#name
//   LINE:COLUMN punct CHAR joint|alone
//   LINE:COLUMN literal TEXT    the source text, backslash doubled, \n and \r escaped
//
// Lines are 1-based, columns 1-based in characters; a span without a place
// in the source map prints as 0:0.
#pragma once

#include <string>

#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

std::string dump_tokens(const TokenStream& stream, const SourceMap& map);

}  // namespace tarvo::syntax
