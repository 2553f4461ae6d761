// Printing token streams as Rust source text.
#pragma once

#include <string>

#include "tarvo/syntax/token.hpp"

namespace tarvo::syntax {

// Readable source: spaces where Rust code usually has them, a line break
// after statements, items and outer attributes inside braces, four-space
// indentation. A group without delimiters prints as its contents. Lexing the
// result gives the same token trees again, with the spacing that text can
// hold: printed_difference (print_check.hpp) says exactly what may differ.
std::string to_source(const TokenStream& stream);

// The same spacing on one line, without line breaks or indentation.
std::string to_compact_source(const TokenStream& stream);

}  // namespace tarvo::syntax
