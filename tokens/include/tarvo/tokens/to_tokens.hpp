// Printing syntax nodes back to tokens. Every node has a member
//     void to_tokens(TokenStream& out) const;
// that appends exactly the tokens it was parsed from, with their spans (or,
// for a part that the code replaced, the new tokens). The free to_tokens()
// overloads below print tokens, optional parts and lists the same way,
// so a node's to_tokens is a plain sequence of to_tokens(field, out) calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// A punctuation token of one to three marks ("=", "::", "..=", "<<="), each
// mark kept with its spacing and span.
struct PunctSeq {
    std::array<Punct, 3> marks{};
    std::uint8_t size = 0;

    Span span() const { return marks[0].span; }
    std::string text() const;
    void to_tokens(TokenStream& out) const;
    // New marks at `span`: all joint but the last, which is alone.
    static PunctSeq make(std::string_view text, Span span);
    friend bool operator==(const PunctSeq&, const PunctSeq&) = default;
};

// The delimiters of a group that a node was parsed from, kept so that the
// group prints again with its own three spans.
struct Delim {
    Delimiter delimiter = Delimiter::Parenthesis;
    Span span;
    Span span_open;
    Span span_close;

    static Delim of(const Group& g) { return {g.delimiter, g.span, g.span_open, g.span_close}; }
    static Delim make(Delimiter d, Span span) { return {d, span, span, span}; }
    // Appends a group with these delimiters and spans around `inner`.
    void surround(TokenStream& out, TokenStream inner) const;
    friend bool operator==(const Delim&, const Delim&) = default;
};

inline void to_tokens(const Ident& t, TokenStream& out) {
    out.push(t);
}
inline void to_tokens(const Punct& t, TokenStream& out) {
    out.push(t);
}
inline void to_tokens(const Literal& t, TokenStream& out) {
    out.push(t);
}
inline void to_tokens(const Group& t, TokenStream& out) {
    out.push(t);
}
inline void to_tokens(const TokenTree& t, TokenStream& out) {
    out.push(t);
}
inline void to_tokens(const TokenStream& t, TokenStream& out) {
    out.append(t);
}

template <typename T>
requires requires(const T& node, TokenStream& out) {
    node.to_tokens(out);
}
void to_tokens(const T& node, TokenStream& out) {
    node.to_tokens(out);
}

template <typename T>
void to_tokens(const std::optional<T>& node, TokenStream& out) {
    if (node) to_tokens(*node, out);
}

template <typename T>
void to_tokens(const std::vector<T>& nodes, TokenStream& out) {
    for (const auto& n : nodes)
        to_tokens(n, out);
}

// The tokens of one node as a new stream.
template <typename T>
TokenStream tokens_of(const T& node) {
    TokenStream out;
    to_tokens(node, out);
    return out;
}

}  // namespace tarvo::syntax
