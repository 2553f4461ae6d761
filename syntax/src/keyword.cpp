#include <array>
#include <string_view>

#include "grammar_internal.hpp"
#include "tarvo/support/algo.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

bool is_keyword(std::string_view text) noexcept {
    // Sorted, for the binary search.
    static constexpr std::array<std::string_view, 52> kKeywords = {
        "Self",    "_",     "abstract", "as",     "async",  "await",  "become",  "box",
        "break",   "const", "continue", "crate",  "do",     "dyn",    "else",    "enum",
        "extern",  "false", "final",    "fn",     "for",    "if",     "impl",    "in",
        "let",     "loop",  "macro",    "match",  "mod",    "move",   "mut",     "override",
        "priv",    "pub",   "ref",      "return", "self",   "static", "struct",  "super",
        "trait",   "true",  "try",      "type",   "typeof", "unsafe", "unsized", "use",
        "virtual", "where", "while",    "yield"};
    static_assert(algo::is_sorted(kKeywords.begin(), kKeywords.end()));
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
