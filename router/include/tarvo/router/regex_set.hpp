// An ordered list of compiled expressions: the compiled form of a list
// definition, one expression per pattern.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/regex/regex.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::router {

class RegexSet {
  public:
    // Compiles every text in order; the error is the description of the
    // first text that the engine refuses.
    static Result<RegexSet, std::string> make(std::vector<std::string> texts);
    static RegexSet empty() { return RegexSet({}); }

    const std::vector<regex::Regex>& regexes() const { return regexes_; }
    std::size_t size() const { return regexes_.size(); }
    bool is_empty() const { return regexes_.empty(); }

    // The index of the first expression that matches `haystack`, if any.
    std::optional<std::size_t> first_match(std::string_view haystack) const;
    bool is_match(std::string_view haystack) const { return first_match(haystack).has_value(); }

  private:
    explicit RegexSet(std::vector<regex::Regex> regexes) : regexes_(std::move(regexes)) {}
    std::vector<regex::Regex> regexes_;
};

}  // namespace tarvo::router
