/*
 * Wraps literal tokens, either as a string literal or as a general literal that may also be a
 * word. The token is stored as written, and its kind or value is worked out from the text again on
 * each call.
 */
#include "tarvo/syntax/lit.hpp"

#include "grammar_internal.hpp"

namespace tarvo::syntax {

Result<LitStr, Error> LitStr::parse(ParseStream& input) {
    if (!input.peek_lit_str()) return err(input.error("expected string literal"));
    TARVO_TRY(Literal token, input.parse_literal());
    return LitStr{std::move(token)};
}

LitStr LitStr::make(std::string_view value, Span span) {
    return LitStr{make_string_literal(value, span)};
}

std::string LitStr::value() const {
    // Text that cannot be decoded gives an empty string, the same as an empty literal.
    return string_value(token.text).value_or(std::string());
}

bool Lit::peek(const ParseStream& input) {
    return grammar::peek_lit(input);
}

LiteralKind Lit::kind() const {
    const Literal* l = literal();
    // Without a literal token the value is a word, which counts as a boolean.
    return l ? classify_literal(l->text).kind : LiteralKind::Bool;
}

std::optional<LitStr> Lit::str() const {
    if (kind() != LiteralKind::Str) return std::nullopt;
    // literal() is not null here, because kind() answers Bool when it is.
    return LitStr{*literal()};
}

Lit::Lit(Literal literal) : token(std::move(literal)) {}
Lit::Lit(Ident word) : token(std::move(word)) {}
Lit::Lit(Lit&& other) noexcept = default;
Lit::~Lit() = default;

}  // namespace tarvo::syntax
