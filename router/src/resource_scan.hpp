// What the definition of a resource and the check of a pattern share: the
// reading of a pattern into its segments and the expression that matches
// it. Private to the router.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarvo/router/resource.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::router::detail {

// What reading a pattern gives before its expression is compiled.
struct ScannedPattern {
    bool plain_text = false;  // no dynamic segment: nothing to compile
    std::vector<PatternSegment> segments;
    std::string expression;
    // Every segment is a default or tail one with a plain, distinct name, and
    // every other character is ASCII: the engine accepts the expression.
    bool accepted_as_built = true;
};

// Reads a pattern: its segments, its expression, and the warnings it earns
// (appended to `warnings`); a malformed pattern is refused with the message.
Result<ScannedPattern, std::string> scan_pattern(std::string_view pattern, bool is_prefix,
                                                 bool force_dynamic,
                                                 std::vector<ResourceWarning>& warnings);

// What refusing a pattern whose expression the engine refuses says.
[[gnu::cold]] std::string refusal(std::string_view pattern, std::string_view engine_error);

// Reads the dynamic segment at the start of `text`, which begins with "{".
Result<ParsedParam, std::string> read_param(std::string_view text);

}  // namespace tarvo::router::detail
