// Sets of scalar values as sorted, disjoint ranges: what a class, a dot or a
// case-insensitive letter matches.
#pragma once

#include <array>
#include <cstdint>

#include "ast.hpp"
#include "tarvo/support/plain_vec.hpp"
#include "view.hpp"

namespace tarvo::regex {

struct CharRange {
    char32_t lo;
    char32_t hi;
};

// Kept canonical (sorted, merged) by every change, which works in place.
// Almost every class of a route pattern has a handful of ranges, so those
// live inside the set and building one allocates nothing.
class CharSet {
  public:
    CharSet() = default;
    CharSet(char32_t lo, char32_t hi) { add(lo, hi); }

    void add(char32_t lo, char32_t hi);
    void add(const CharSet& other);
    // Everything from U+0000 to U+10FFFF that is not in the set.
    void negate();
    // Adds the other case of every ASCII letter in the set. Case-insensitive
    // matching is ASCII-only, like the engine's classes. Cold, like the
    // POSIX classes: route patterns hardly ever ask for either.
    [[gnu::cold]] void add_ascii_case();

    View<CharRange> ranges() const { return {data(), size_}; }

  private:
    static constexpr std::size_t kInline = 8;

    const CharRange* data() const { return on_heap_ ? heap_.data() : inline_.data(); }
    CharRange* data() { return on_heap_ ? heap_.data() : inline_.data(); }
    void insert_at(std::size_t index, CharRange range);
    void erase(std::size_t first, std::size_t last);
    void push_back(CharRange range) { insert_at(size_, range); }

    std::size_t size_ = 0;
    bool on_heap_ = false;
    std::array<CharRange, kInline> inline_{};
    PlainVec<CharRange> heap_;  // every range, once they outgrow inline_
};

// The ASCII meaning of \d, \s and \w, and of the POSIX classes.
CharSet perl_set(ast::PerlKind kind);
[[gnu::cold]] CharSet posix_set(ast::PosixKind kind);

}  // namespace tarvo::regex
