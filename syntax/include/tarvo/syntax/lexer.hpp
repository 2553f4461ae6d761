// The Rust lexer: source text to the token trees that the compiler hands a
// procedural macro for the same text (edition 2021).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tarvo/support/result.hpp"
#include "tarvo/syntax/source_map.hpp"
#include "tarvo/syntax/token.hpp"

namespace tarvo::syntax {

struct LexError {
    std::string message;
    std::uint32_t offset = 0;  // byte offset of the offending character
};

// Gives the span of the bytes [begin, end) of the text being lexed.
using SpanMaker = std::function<Span(std::uint32_t begin, std::uint32_t end)>;

// Lexes `text`. Groups get three spans (whole, open, close); a doc comment's
// desugared tokens all get the comment's span.
Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span);

// Lexes a file of the source map, skipping a byte order mark and a shebang line.
Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file);

// Lexes `text` with every token at `span` (the contents of a string literal).
Result<TokenStream, LexError> lex_at(std::string_view text, Span span);

}  // namespace tarvo::syntax
