/*
 * Builds, merges and renders syntax errors, each a list of messages with a start span, an end span
 * and a text. The factory functions funnel into `between`, which makes a one-message error.
 * `combine` appends further messages in order, and `to_compile_error` turns each into its own
 * `compile_error!` call.
 */
#include "tarvo/syntax/error.hpp"

#include "tarvo/lexer/build.hpp"

namespace tarvo::syntax {

Error::Error(Error&& other) noexcept = default;
Error& Error::operator=(Error&& other) noexcept = default;
Error::~Error() = default;

bool operator==(const Error& a, const Error& b) {
    return a.messages_ == b.messages_;
}

Error Error::at(Span span, std::string message) {
    return between(span, span, std::move(message));
}

Error Error::between(Span start, Span end, std::string message) {
    Error e;
    e.messages_.push_back(ErrorMessage{start, end, std::move(message)});
    return e;
}

// Covers the first token to the last; an empty stream has neither, so the error falls back to
// `call_site`.
Error Error::spanned(const TokenStream& tokens, Span call_site, std::string message) {
    if (tokens.is_empty()) return at(call_site, std::move(message));
    return between(tokens[0].span(), tokens[tokens.size() - 1].span(), std::move(message));
}

void Error::combine(Error other) {
    for (auto& m : other.messages_)
        messages_.push_back(std::move(m));
}

Error Error::reported_as(std::string message) const {
    return at(span(), std::move(message));
}

TokenStream Error::to_compile_error() const {
    TokenStream out;
    for (const auto& m : messages_) {
        // The path carries the start span and the brace group the end span, so both ends of the
        // range survive in the tokens.
        TokenBuilder(out, m.start).path("::core::compile_error").punct('!');
        TokenStream body;
        TokenBuilder(body, m.end).string(m.text);
        TokenBuilder(out, m.end).group(Delimiter::Brace, std::move(body));
    }
    return out;
}

}  // namespace tarvo::syntax
