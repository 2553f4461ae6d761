// Sets of scalar values as sorted, disjoint ranges: what a class, a dot or a
// case-insensitive letter matches.
#pragma once

#include <vector>

#include "ast.hpp"

namespace tarvo::regex {

struct CharRange {
    char32_t lo;
    char32_t hi;
};

class CharSet {
public:
    CharSet() = default;
    CharSet(char32_t lo, char32_t hi) { add(lo, hi); }

    void add(char32_t lo, char32_t hi);
    void add(const CharSet& other);
    // Everything from U+0000 to U+10FFFF that is not in the set.
    void negate();
    // Adds the other case of every ASCII letter in the set. Case-insensitive
    // matching is ASCII-only, like the engine's classes.
    void add_ascii_case();

    const std::vector<CharRange>& ranges() const { return ranges_; }

private:
    void canonicalize();

    std::vector<CharRange> ranges_;  // sorted and merged after every change
};

// The ASCII meaning of \d, \s and \w, and of the POSIX classes.
CharSet perl_set(ast::PerlKind kind);
CharSet posix_set(ast::PosixKind kind);

}  // namespace tarvo::regex
