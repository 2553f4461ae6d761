// The printer's promise, as a check: lexing the printed form of a stream
// gives the stream back. Tests and the fuzz harnesses hold the printer to it.
#pragma once

#include <optional>
#include <string>

#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// Nothing when `relexed`, what lexing the printed form of `original` gave,
// has the same trees: texts, raw flags and delimiters alike, a group
// without delimiters read as its contents, and the same spacing wherever
// text can show it. Text cannot show a joint mark before anything but a
// mark (or a lifetime's quote before its name), nor an alone mark before
// `,` `;` `'` or a `#` before `!`, which the printer writes together; nor
// keep `/` joint to a `/` or `*`, which would open a comment; nor a CR
// before a line break in a literal, which reading drops. Otherwise a
// description of the first difference.
std::optional<std::string> printed_difference(const TokenStream& original,
                                              const TokenStream& relexed);

}  // namespace tarvo::syntax
