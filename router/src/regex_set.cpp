/*
 * Compiles texts into a list of expressions and searches it front to back, so the earliest
 * matching one wins.
 */
#include "tarvo/router/regex_set.hpp"

namespace tarvo::router {

Result<RegexSet, std::string> RegexSet::make(std::vector<std::string> texts) {
    std::vector<regex::Regex> regexes;
    regexes.reserve(texts.size());
    for (const auto& text : texts) {
        auto compiled = regex::Regex::compile(text);
        // The first refusal drops the expressions compiled so far; a partial set is never
        // returned.
        if (!compiled) return std::move(compiled).take_err();
        regexes.push_back(std::move(compiled).value());
    }
    return RegexSet(std::move(regexes));
}

std::optional<std::size_t> RegexSet::first_match(std::string_view haystack) const {
    for (std::size_t i = 0; i < regexes_.size(); ++i) {
        if (regexes_[i].is_match(haystack)) return i;
    }
    return std::nullopt;
}

}  // namespace tarvo::router
