// What the lexer does with a literal, a doc comment or an identifier once the
// scanner has cut it out: the checks the compiler makes, and the token text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lex_escape.hpp"
#include "lex_scan.hpp"

namespace tarvo::syntax {

// The contents of a quoted literal: where its body lies and how to read it.
struct QuotedBody {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    EscapeMode mode = EscapeMode::Str;
};

// Nothing for number literals.
std::optional<QuotedBody> quoted_body(std::string_view text, const RawToken& t);

// The compiler's checks of a literal's contents: digits, exponents, escapes.
std::optional<LexError> check_literal(std::string_view text, const RawToken& t);

// The literal's token text: its source with every CR LF written as LF.
std::string literal_text(std::string_view source);

// The text of a doc comment, or the error for a bare CR inside it.
Result<std::string, LexError> doc_comment_text(std::string_view text, const RawToken& t);

// A doc comment's text as the string literal of its `doc` attribute,
// appended to `out`.
void doc_literal(std::string_view doc_text, std::string& out);

// The error for a doc comment that the language refuses (a bare CR), if any.
std::optional<LexError> check_doc_comment(std::string_view text, const RawToken& t);

// doc_literal of doc_comment_text, without the copy in between when it can,
// for a doc comment that check_doc_comment() passed.
void doc_attribute_literal(std::string_view text, const RawToken& t, std::string& out);

// The error for a raw identifier or lifetime that cannot be raw, if any.
std::optional<LexError> check_raw_name(std::string_view name, std::uint32_t offset, bool lifetime);

}  // namespace tarvo::syntax
