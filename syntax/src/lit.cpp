#include "tarvo/syntax/lit.hpp"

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
    return string_value(token.text).value_or(std::string());
}

bool Lit::peek(const ParseStream& input) {
    return input.peek_lit() || input.peek_keyword("true") || input.peek_keyword("false");
}

Result<Lit, Error> Lit::parse(ParseStream& input) {
    if (input.peek_keyword("true") || input.peek_keyword("false")) {
        TARVO_TRY(Ident word, input.parse_ident_any());
        return Lit{std::move(word)};
    }
    if (!input.peek_lit()) return err(input.error("expected literal"));
    TARVO_TRY(Literal token, input.parse_literal());
    return Lit{std::move(token)};
}

LiteralKind Lit::kind() const {
    const Literal* l = literal();
    return l ? classify_literal(l->text).kind : LiteralKind::Bool;
}

Span Lit::span() const {
    return tarvo::visit([](const auto& t) { return t.span; }, token);
}

std::optional<LitStr> Lit::str() const {
    if (kind() != LiteralKind::Str) return std::nullopt;
    return LitStr{*literal()};
}

std::optional<bool> Lit::bool_value() const {
    const Ident* word = tarvo::get_if<Ident>(&token);
    if (!word) return std::nullopt;
    return word->text == "true";
}

std::string_view Lit::suffix() const {
    const Literal* l = literal();
    return l ? literal_suffix(l->text) : std::string_view();
}

void Lit::to_tokens(TokenStream& out) const {
    tarvo::visit([&out](const auto& t) { out.push(t); }, token);
}

Lit::Lit() = default;
Lit::Lit(Literal literal) : token(std::move(literal)) {}
Lit::Lit(Ident word) : token(std::move(word)) {}
Lit::Lit(Lit&& other) noexcept = default;
Lit& Lit::operator=(Lit&& other) noexcept = default;
Lit::~Lit() = default;

}  // namespace tarvo::syntax
