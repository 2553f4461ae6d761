// What the definition of a resource and the check of a pattern share: the
// reading of a pattern into its segments and the expression that matches
// it. Private to the router.
//
// The reading hands out views into the pattern, not strings: the check of a
// pattern (all that the compiler bridge asks for) needs only the
// expression, and the definition makes its segments' strings from them.
#pragma once

#include <string>
#include <string_view>

#include "tarvo/router/check.hpp"
#include "tarvo/support/plain_vec.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::router::detail {

// A segment as it lies in the pattern: a literal's text, or a param's name.
struct SegmentView {
    bool param = false;
    std::string_view text;
};

// A dynamic segment as it lies in the pattern.
struct ParamView {
    std::string_view name;
    std::string_view custom;  // its expression: a custom one, or the default or tail one
    std::string_view rest;    // the pattern text after the segment
    bool tail = false;        // the segment is "{name}*" at the end of the pattern
};

// What reading a pattern gives before its expression is compiled.
struct ScannedPattern {
    bool plain_text = false;  // no dynamic segment: nothing to compile
    PlainVec<SegmentView> segments;
    std::string expression;
    // Every segment is a default or tail one with a plain, distinct name, and
    // every other character is ASCII: the engine accepts the expression.
    bool accepted_as_built = true;
};

// Reads a pattern into `out` (empty): its segments, its expression, and the
// warnings it earns (added to `warnings`, also those met before a refusal);
// a malformed pattern is refused with the message.
Result<Unit, std::string> scan_pattern(std::string_view pattern, bool is_prefix, bool force_dynamic,
                                       PatternWarnings& warnings, ScannedPattern& out);

// What refusing a pattern whose expression the engine refuses says.
[[gnu::cold]] std::string refusal(std::string_view pattern, std::string_view engine_error);

// Reads the dynamic segment at the start of `text`, which begins with "{".
Result<ParamView, std::string> read_param(std::string_view text);

// Appends "(?P<name>...)", the segment as it goes into the built expression.
void append_param_expression(const ParamView& param, std::string& out);

}  // namespace tarvo::router::detail
