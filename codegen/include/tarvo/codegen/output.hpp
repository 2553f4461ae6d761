// An answer in pieces, for a host that can have the compiler lex the tokens
// that the library makes at the call site from their source text (the
// compiler bridge): the fixed code around a handler is then written as text
// once, here, instead of being built token by token and printed again by
// the host. Every other host takes the same pieces as one token stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tarvo/support/plain_vec.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::codegen {

using syntax::Span;
using syntax::TokenStream;

// A plain value: the trees of a piece stay in the output, so that a list of
// pieces grows by copying bytes.
struct Piece {
    enum class Kind : std::uint8_t {
        // `text`: tokens at the call site in source form (see Output::text).
        Text,
        // Trees (Output::trees_of), as they are.
        Trees,
        // Trees that are the item stream exactly as the call received it.
        Item,
        // A group at the call site opens: its pieces follow, up to its Close.
        Open,
        Close,
    };
    Kind kind = Kind::Trees;
    syntax::Delimiter delimiter = syntax::Delimiter::Parenthesis;  // of an Open
    std::uint32_t trees = 0;  // of Trees and Item: their index in the output
    std::string_view text;
};

class Output {
  public:
    // Groups nest no deeper than this in the code the library writes.
    static constexpr std::size_t kMaxDepth = 8;

    // Out of line, so that the units that hold an output do not each
    // compile the destruction of its lists.
    Output();
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Tokens at the call site written as source text, which must outlive
    // the output (a literal of the library's own): identifiers, punctuation
    // and groups only, a punctuation character that is alone followed by a
    // space or by something other than punctuation, and no space or comment
    // at either end. Texts that follow one another read as one, with a space
    // between. No literals: a text is the same from one call to the next.
    void text(std::string_view source);
    // The trees at the end of the output, to append to.
    TokenStream& trees();
    void item(TokenStream item);
    void open(syntax::Delimiter delimiter);
    void close();
    // Room for `n` pieces more, so that an answer of a known shape is built
    // without moving the pieces again and again.
    void reserve(std::size_t n) {
        pieces_.reserve(pieces_.size() + n);
        streams_.reserve(streams_.size() + n / 2);
    }

    bool empty() const { return pieces_.empty(); }
    // Whether every group opened is closed.
    bool complete() const { return depth_ == 0; }
    std::span<const Piece> pieces() const { return {pieces_.data(), pieces_.size()}; }
    const TokenStream& trees_of(const Piece& piece) const { return streams_[piece.trees]; }

    // The whole output as one stream, every text lexed at `call_site`.
    TokenStream to_stream(Span call_site) &&;

  private:
    Piece& add(Piece::Kind kind);
    TokenStream& add_trees(Piece::Kind kind);
    // Appends the pieces from `i` on to `out`, up to the end of the group
    // that they are in; returns the index of the piece after it.
    std::size_t build(std::size_t i, TokenStream& out, Span call_site);

    // Plain values: the list grows as bytes, with no vector growth of its
    // own to compile.
    PlainVec<Piece> pieces_;
    std::vector<TokenStream> streams_;
    std::size_t depth_ = 0;
};

}  // namespace tarvo::codegen
