// Helpers that append tokens the library makes itself, all at one span
// (normally the call site).
#pragma once

#include <string>
#include <string_view>

#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

class TokenBuilder {
  public:
    TokenBuilder(TokenStream& out, Span span) : out_(out), span_(span) {}

    Span span() const { return span_; }

    TokenBuilder& ident(std::string_view text);
    // One punctuation mark, alone unless told otherwise.
    TokenBuilder& punct(char ch, Spacing spacing = Spacing::Alone);
    // "::" as two marks, the first joint, the second alone.
    TokenBuilder& path_sep();
    // A path written "::a::b" or "a::b": identifiers and "::" pairs.
    TokenBuilder& path(std::string_view text);
    TokenBuilder& literal(std::string source_text);
    // A new string literal whose value is exactly `value`.
    TokenBuilder& string(std::string_view value);
    TokenBuilder& group(Delimiter delimiter, TokenStream inner);
    // Copies tokens that carry spans of their own.
    TokenBuilder& tokens(const TokenStream& stream);
    TokenBuilder& tokens(TokenStream&& stream);
    TokenBuilder& tree(TokenTree tree);

  private:
    TokenStream& out_;
    Span span_;
};

}  // namespace tarvo::syntax
