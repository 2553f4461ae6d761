// The byte form in which token streams cross the C interface (the format is
// described in tarvo_bridge.h), and the index of input trees that lets the
// output refer to them instead of spelling them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tarvo/codegen/output.hpp"
#include "tarvo/support/algo.hpp"
#include "tarvo/support/plain_vec.hpp"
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
    Item = 10,
    Text = 11,
};

// Streams nested deeper than this are refused: reading them, and the core's
// own recursion over them, must fit the stack of the compiler's thread.
inline constexpr std::size_t kMaxDepth = 1024;

class InputIndex;

// The decimal digits of `n`, for the messages of failures: out of the way of
// the calls, like the messages themselves.
[[gnu::cold]] std::string decimal(std::size_t n);

// Reads one whole stream; anything malformed or left over is an error
// (a one-line description), never a crash. With an index, every tree read is
// indexed under its span.
Result<TokenStream, std::string> read_stream(std::span<const std::uint8_t> bytes,
                                             InputIndex* index = nullptr);

// The input trees by span index, each as the bytes it was received as. The
// caller gives every input tree a span index of its own, so an output tree
// whose byte form equals the bytes indexed under its span is that very
// tree, and can go back as a reference. Keeping bytes rather than trees lets
// the core take the received streams over instead of working on copies.
class InputIndex {
  public:
    // Span indices above `max_span` are not indexed: no real caller hands out
    // more indices than it sends bytes, and a corrupt one must not make the
    // index allocate without bound.
    explicit InputIndex(std::size_t max_span) : max_span_(max_span) {
        // Room for the indices of a usual call, so that filing them does not
        // grow the table again and again.
        by_span_.reserve(algo::min<std::size_t>(max_span + 1, 4096));
    }

    // Files `bytes`, the byte form of one tree, under `span`. The bytes must
    // outlive the index.
    void add(Span span, std::span<const std::uint8_t> bytes);
    // Whether `tree` equals the input tree indexed under its span; `scratch`
    // is room to spell it out in.
    bool matches(const TokenTree& tree, std::vector<std::uint8_t>& scratch) const;

    // Remembers `item`, the item stream as received (its trees indexed
    // already), so that the output can hand it back whole.
    void set_item(const TokenStream& item);
    // The span indices of the item's trees, in order; empty without one.
    std::span<const std::uint32_t> item() const { return {item_.data(), item_.size()}; }

  private:
    // Plain values in arrays that grow as bytes: no vector growth of their
    // own to compile.
    std::size_t max_span_;
    PlainVec<std::span<const std::uint8_t>> by_span_;
    PlainVec<std::uint32_t> item_;
};

// Appends the byte form of `stream` to `out`; with an index, every tree
// that is unchanged from the input goes as a reference, and the first run of
// trees that is the whole item as received goes as one item tag.
void write_stream(const TokenStream& stream, const InputIndex* index,
                  std::vector<std::uint8_t>& out, bool text_runs = false);

// Appends the byte form of `output`, an answer in pieces: its item piece goes
// as the item tag, its texts as texts, and of its trees those unchanged from
// the input as references. The output must have closed every group
// (Output::complete).
void write_output(const codegen::Output& output, const InputIndex* index,
                  std::vector<std::uint8_t>& out);

}  // namespace tarvo::bridge
