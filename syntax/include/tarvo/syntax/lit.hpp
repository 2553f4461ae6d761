// Literal nodes: LitStr (a string literal, ordinary or raw, maybe with a
// suffix) and Lit (a literal of any kind, `true` and `false` included).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tarvo/lexer/literal.hpp"
#include "tarvo/support/variant.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

struct LitStr {
    Literal token;

    // "expected string literal" unless the token here is one.
    static Result<LitStr, Error> parse(ParseStream& input);
    static bool peek(const ParseStream& input) { return input.peek_lit_str(); }
    // A new ordinary string literal with that value.
    static LitStr make(std::string_view value, Span span);

    // The value with escapes resolved (a raw string as written).
    std::string value() const;
    std::string_view suffix() const { return literal_suffix(token.text); }
    Span span() const { return token.span; }

    // Parses the value as tokens of T (parse_str): every token at this
    // literal's span, errors at the literal.
    template <typename T>
    Result<T, Error> parse_value(Span call_site) const {
        return parse_str<T>(token, call_site);
    }
    template <typename F>
    auto parse_value_with(Span call_site, F&& parser) const {
        return parse_str_with(token, call_site, std::forward<F>(parser));
    }

    void to_tokens(TokenStream& out) const { out.push(token); }
    friend bool operator==(const LitStr&, const LitStr&) = default;
};

// Moves only, like the items (item.hpp): nothing copies a parsed literal.
struct Lit {
    Lit() = default;
    Lit(Literal literal);
    Lit(Ident word);
    Lit(const Lit& other) = delete;
    Lit(Lit&& other) noexcept;
    Lit& operator=(const Lit& other) = delete;
    Lit& operator=(Lit&& other) noexcept = delete;
    ~Lit();

    // The literal token, or the identifier `true` / `false`.
    Variant<Literal, Ident> token;

    // "expected literal" unless the token here is a literal or a boolean.
    static Result<Lit, Error> parse(ParseStream& input);
    static bool peek(const ParseStream& input);

    LiteralKind kind() const;  // Bool for `true` and `false`
    Span span() const;
    const Literal* literal() const { return tarvo::get_if<Literal>(&token); }
    // The string literal, when this is one.
    std::optional<LitStr> str() const;
    std::optional<bool> bool_value() const;
    std::string_view suffix() const;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Lit&, const Lit&) = default;
};

}  // namespace tarvo::syntax
