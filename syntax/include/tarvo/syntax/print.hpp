// Printing token streams as Rust source text.
#pragma once

#include <string>

#include "tarvo/syntax/token.hpp"

namespace tarvo::syntax {

// Readable source: spaces where Rust code usually has them, a line break
// after statements, items and outer attributes inside braces, four-space
// indentation. Lexing the result gives the same token trees again (texts and
// delimiters; spacing of punctuation that was alone before a mark may differ
// only where the two could not have been written apart).
std::string to_source(const TokenStream& stream);

// The same spacing on one line, without line breaks or indentation.
std::string to_compact_source(const TokenStream& stream);

}  // namespace tarvo::syntax
