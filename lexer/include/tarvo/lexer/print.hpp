// Printing token streams as Rust source text.
#pragma once

#include <string>

#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// Readable source: spaces where Rust code usually has them, a line break
// after statements, items and outer attributes inside braces, four-space
// indentation. A group without delimiters prints as its contents. Lexing the
// result gives the same token trees again, with the spacing that text can
// hold: printed_difference (print_check.hpp) says exactly what may differ.
// With `indent`, every line starts that many levels further in, as inside a
// module's braces; line breaks within literals are left as they are.
std::string to_source(const TokenStream& stream, unsigned indent = 0);

// The same spacing on one line, without line breaks or indentation.
std::string to_compact_source(const TokenStream& stream);

}  // namespace tarvo::syntax
