// The few Unicode properties the engine needs: letters and digits for the
// group-name rule, and whitespace for the places that skip it.
#pragma once

#include "view.hpp"

namespace tarvo::regex::unicode {

struct CodepointRange {
    char32_t lo;
    char32_t hi;
};

// Sorted, non-overlapping ranges (generated tables).
View<CodepointRange> alphabetic_ranges();
View<CodepointRange> numeric_ranges();
View<CodepointRange> white_space_ranges();

bool is_alphabetic(char32_t c);
// Alphabetic or in one of the Number categories (Nd, Nl, No).
bool is_alphanumeric(char32_t c);
bool is_white_space(char32_t c);

}  // namespace tarvo::regex::unicode
