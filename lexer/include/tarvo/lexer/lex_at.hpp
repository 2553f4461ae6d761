// Lexing text that has no place of its own, such as the contents of a string
// literal, and the error that lexing gives. The whole lexer is lexer.hpp;
// this part stays light for the parser, which lexes only string contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarvo/support/result.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

inline constexpr std::size_t kMaxGroupDepth = 256;

struct LexError {
    std::string message;
    std::uint32_t offset = 0;  // byte offset of the offending character
    friend bool operator==(const LexError&, const LexError&) = default;
};

// Lexes `text` with every token at `span` (the contents of a string literal).
Result<TokenStream, LexError> lex_at(std::string_view text, Span span);

}  // namespace tarvo::syntax
