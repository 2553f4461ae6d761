// The byte form in which token streams cross the C interface (the format is
// described in tarvo_bridge.h), and the index of input trees that lets the
// output refer to them instead of spelling them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tarvo/support/result.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::bridge {

using syntax::Span;
using syntax::TokenStream;
using syntax::TokenTree;

// Tags 0 to 3 are the group delimiters, in the order of their codes.
enum class Tag : std::uint8_t {
    Ident = 4,
    RawIdent = 5,
    PunctAlone = 6,
    PunctJoint = 7,
    Literal = 8,
    Reference = 9,
};

// Streams nested deeper than this are refused: reading them, and the core's
// own recursion over them, must fit the stack of the compiler's thread.
inline constexpr std::size_t kMaxDepth = 1024;

// Reads one whole stream; anything malformed or left over is an error
// (a one-line description), never a crash.
Result<TokenStream, std::string> read_stream(std::span<const std::uint8_t> bytes);

// The input trees by span index. The caller gives every input tree a span
// index of its own, so an output tree that equals the tree indexed under its
// span is that very tree, and can go back as a reference.
class InputIndex {
  public:
    // Span indices above `max_span` are not indexed: no real caller hands out
    // more indices than it sends bytes, and a corrupt one must not make the
    // index allocate without bound.
    explicit InputIndex(std::size_t max_span) : max_span_(max_span) {}

    // Indexes every tree of `stream`, nested ones included. The stream must
    // outlive the index and stay unchanged.
    void add(const TokenStream& stream);
    // The input tree that `tree` may be sent back as, or nullptr.
    const TokenTree* match(const TokenTree& tree) const;

  private:
    std::size_t max_span_;
    std::vector<const TokenTree*> by_span_;
};

// Appends the byte form of `stream` to `out`; with an index, every tree
// that is unchanged from the input goes as a reference.
void write_stream(const TokenStream& stream, const InputIndex* index,
                  std::vector<std::uint8_t>& out);

}  // namespace tarvo::bridge
