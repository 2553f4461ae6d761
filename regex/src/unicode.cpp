/*
 * Answers property queries by binary search, which relies on the range tables being sorted and
 * disjoint.
 */
#include "unicode.hpp"

#include "tarvo/support/algo.hpp"

namespace tarvo::regex::unicode {

namespace {

bool contains(View<CodepointRange> table, char32_t c) {
    auto it = algo::upper_bound(table.begin(), table.end(), c,
                                [](char32_t v, const CodepointRange& r) { return v < r.lo; });
    // With ranges 10-19 and 30-39, 25 steps back to 10-19 and fails because 25 > 19.
    return it != table.begin() && c <= (it - 1)->hi;
}

}  // namespace

bool is_alphabetic(char32_t c) {
    return contains(alphabetic_ranges(), c);
}

bool is_alphanumeric(char32_t c) {
    return is_alphabetic(c) || contains(numeric_ranges(), c);
}

bool is_white_space(char32_t c) {
    return contains(white_space_ranges(), c);
}

}  // namespace tarvo::regex::unicode
