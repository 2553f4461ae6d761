// The Rust lexer: source text to the token trees that the compiler hands a
// procedural macro for the same text (edition 2021; LexRules for earlier ones).
//
// Identifiers (raw ones flagged), lifetimes as a joint `'` and an identifier,
// literals kept as written (a CR LF pair inside one reads as LF, as the
// compiler normalizes line breaks), punctuation one character at a time,
// joint when the next token follows without a gap and is punctuation too,
// and groups. Comments vanish; doc comments become `#[doc = "..."]` (or
// `#![doc = "..."]`) tokens. Text that the compiler refuses gives a LexError
// at the byte where the fault lies: invalid UTF-8, a character that starts no
// token, an unterminated literal or comment, an escape or a number that the
// language refuses, a reserved prefix (`foo"..."`, `foo#`), an unbalanced or
// mismatched delimiter.
//
// Groups nest at most kMaxGroupDepth deep; deeper text is refused with an
// error, so that neither lexing nor the recursive copy and destruction of
// the token trees can exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tarvo/support/result.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

inline constexpr std::size_t kMaxGroupDepth = 256;

struct LexError {
    std::string message;
    std::uint32_t offset = 0;  // byte offset of the offending character
    friend bool operator==(const LexError&, const LexError&) = default;
};

// Gives the span of the bytes [begin, end) of the text being lexed.
using SpanMaker = std::function<Span(std::uint32_t begin, std::uint32_t end)>;

// Lexes `text`. Groups get three spans (whole, open, close); a doc comment's
// desugared tokens all get the comment's span, and so do both tokens of a
// lifetime.
Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span);

// What the edition changes in lexing. From 2021 on, a name right before
// `#`, `"` or `'` is a reserved prefix (an error) and `c"..."` is a C string;
// before 2021 they are a name followed by that token.
struct LexRules {
    bool reserved_prefixes = true;
};

// Lexes a file of the source map, skipping a byte order mark and a shebang
// line. Error offsets are offsets into the file's text.
Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file, LexRules rules = {});

// Lexes `text` with every token at `span` (the contents of a string literal).
Result<TokenStream, LexError> lex_at(std::string_view text, Span span);

// The length of the byte order mark and shebang line that start `text`
// (0 when there is neither): where lexing a whole file begins.
std::uint32_t file_start(std::string_view text);

}  // namespace tarvo::syntax
