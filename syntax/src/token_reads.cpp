// Reads of single tokens and of literal nodes that whole-file parsing, the
// tools and the tests use, and the macros do not: kept apart, so that the
// Rust crate's build, which leaves this file out, does not compile them.
#include "tarvo/lexer/literal.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

Result<TokenTree, Error> ParseStream::parse_token_tree() {
    auto t = cursor_.token_tree();
    if (!t) return err(error("expected token"));
    cursor_ = t.rest;
    return *t.value;
}

Result<Unit, Error> ParseStream::expect_keyword(std::string_view keyword) {
    if (!check_keyword(keyword)) return err(take_error());
    return Unit{};
}

Result<Ident, Error> ParseStream::parse_keyword(std::string_view keyword) {
    if (!peek_keyword(keyword)) return expect_keyword(keyword).take_err();
    Ident out;
    take_ident(out);
    return out;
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

Span Lit::span() const {
    return tarvo::visit([](const auto& t) { return t.span; }, token);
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

}  // namespace tarvo::syntax
