#include <array>
#include <cstdint>
#include <string_view>

#include "grammar_internal.hpp"
#include "tarvo/support/algo.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

namespace {

// Sorted, for the binary search.
constexpr std::array<std::string_view, 52> kKeywords = {
    "Self",   "_",        "abstract", "as",      "async",    "await", "become", "box",    "break",
    "const",  "continue", "crate",    "do",      "dyn",      "else",  "enum",   "extern", "false",
    "final",  "fn",       "for",      "if",      "impl",     "in",    "let",    "loop",   "macro",
    "match",  "mod",      "move",     "mut",     "override", "priv",  "pub",    "ref",    "return",
    "self",   "static",   "struct",   "super",   "trait",    "true",  "try",    "type",   "typeof",
    "unsafe", "unsized",  "use",      "virtual", "where",    "while", "yield"};
static_assert(algo::is_sorted(kKeywords.begin(), kKeywords.end()));

// For each first byte, bit n set when a keyword of n bytes starts with it:
// the parser asks about nearly every identifier it meets, and most are no
// keyword, which one load and a shift tell without a string comparison.
// (A keyword of 16 bytes or more, or one starting with a byte past ASCII,
// would make the table's constant evaluation fail.)
struct KeywordShapes {
    std::array<std::uint16_t, 128> lengths{};
    constexpr KeywordShapes() {
        for (std::string_view k : kKeywords)
            lengths[static_cast<unsigned char>(k[0])] |= static_cast<std::uint16_t>(1u << k.size());
    }
};
constexpr KeywordShapes kKeywordShapes;

}  // namespace

bool is_keyword(std::string_view text) noexcept {
    if (text.empty() || text.size() >= 16) return false;
    auto first = static_cast<unsigned char>(text[0]);
    if (first >= 128 || !((kKeywordShapes.lengths[first] >> text.size()) & 1u)) return false;
    return algo::binary_search(kKeywords.begin(), kKeywords.end(), text);
}

namespace grammar {

bool word_in(std::string_view word, const std::string_view* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (words[i] == word) return true;
    return false;
}

}  // namespace grammar

}  // namespace tarvo::syntax
