#include <string>

#include "resource_scan.hpp"
#include "tarvo/regex/check.hpp"
#include "tarvo/router/check.hpp"
#include "tarvo/support/join.hpp"

namespace tarvo::router {
namespace {

// "(?s-m)": "." matches line breaks too, and "^"/"$" only anchor at the ends
// of the whole path, whatever the path contains.
constexpr std::string_view kExpressionStart = "(?s-m)^";
constexpr std::string_view kDefaultSegment = "[^/]+";
constexpr std::string_view kTailSegment = ".*";
constexpr std::string_view kPrefixEnd = "(/|$)";
constexpr std::string_view kWholePathEnd = "$";

// The length of the dynamic segment at the start of `text` (which begins
// with "{"), closing brace included; braces nest, so custom expressions may
// hold counted repetitions. 0 when the segment never closes.
std::size_t segment_length(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && depth > 0 && --depth == 0) {
            return i + 1;
        }
    }
    return 0;
}

// A group name that the engine takes as it is: ASCII, a letter or "_" first,
// then letters, digits, "_", ".", "[" or "]" (the engine's own rule, on its
// ASCII part).
bool plain_group_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '.' || c == '[' || c == ']';
        if (!letter && (i == 0 || !other)) return false;
    }
    return true;
}

// Longer patterns are compiled even when their segments are plain, so that
// the engine's size limit is never assumed away.
constexpr std::size_t kPlainPatternMax = 4096;

// The decimal digits of `value`, as std::to_string writes them.
[[gnu::cold]] std::string decimal(std::size_t value) {
    char digits[20];
    std::size_t n = 0;
    do {
        digits[sizeof digits - ++n] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string(digits + sizeof digits - n, n);
}

[[gnu::cold]] std::string too_many_segments(std::size_t dynamic_segments) {
    return join({"Only ", decimal(kMaxDynamicSegments),
                 " dynamic segments are allowed, provided: ", decimal(dynamic_segments)});
}

}  // namespace

namespace detail {

std::string refusal(std::string_view pattern, std::string_view engine_error) {
    return join({"Wrong path pattern: \"", pattern, "\" ", engine_error});
}

[[gnu::cold]] std::string malformed_segment(std::string_view text) {
    return join({"pattern \"", text, "\" contains malformed dynamic segment"});
}

[[gnu::cold]] std::string custom_tail() {
    return std::string("custom regex is not supported for tail match");
}

Result<ParamView, std::string> read_param(std::string_view text) {
    const std::size_t length = segment_length(text);
    if (length == 0) return err(malformed_segment(text));
    const std::string_view param = text.substr(1, length - 2);
    const std::string_view after = text.substr(length);
    ParamView out;
    out.tail = after == "*";
    out.name = param;
    out.rest = after;
    if (const auto colon = param.find(':'); colon != std::string_view::npos) {
        if (out.tail) return err(custom_tail());
        out.name = param.substr(0, colon);
        out.custom = param.substr(colon + 1);
    } else if (out.tail) {
        out.custom = kTailSegment;
        out.rest = after.substr(1);
    } else {
        out.custom = kDefaultSegment;
    }
    return out;
}

void append_param_expression(const ParamView& param, std::string& out) {
    out.append("(?P<").append(param.name).append(">").append(param.custom).append(")");
}

Result<Unit, std::string> scan_pattern(std::string_view pattern, bool is_prefix, bool force_dynamic,
                                       PatternWarnings& warnings, ScannedPattern& out) {
    // Plain text is taken as it is: nothing in it can be malformed.
    if (!force_dynamic && pattern.find('{') == std::string_view::npos && !pattern.ends_with('*')) {
        out.plain_text = true;
        out.segments.push_back({false, pattern});
        return Unit{};
    }

    std::string_view rest = pattern;
    PlainVec<SegmentView>& segments = out.segments;
    // Room for every segment and for the expression as it is usually built,
    // so that neither grows while the pattern is read.
    std::size_t braces = 0;
    for (char c : pattern)
        braces += c == '{';
    segments.reserve(2 * braces + 1);
    std::string& expression = out.expression;
    expression.reserve(2 * pattern.size() + 32);
    expression.append("(").append(kExpressionStart);
    std::size_t dynamic_segments = 0;
    bool tail_seen = false;
    out.accepted_as_built = pattern.size() <= kPlainPatternMax;
    for (const char c : pattern)
        if (static_cast<unsigned char>(c) >= 0x80) out.accepted_as_built = false;

    for (auto brace = rest.find('{'); brace != std::string_view::npos; brace = rest.find('{')) {
        const std::string_view before = rest.substr(0, brace);
        segments.push_back({false, before});
        regex::escape(before, expression);

        TARVO_TRY(const ParamView param, read_param(rest.substr(brace)));
        if (out.accepted_as_built) {
            const bool plain = param.tail || param.custom == kDefaultSegment;
            bool repeated = false;
            for (const SegmentView& s : segments)
                if (s.param && s.text == param.name) repeated = true;
            out.accepted_as_built = plain && plain_group_name(param.name) && !repeated;
        }
        tail_seen = tail_seen || param.tail;
        segments.push_back({true, param.name});
        append_param_expression(param, expression);
        rest = param.rest;
        ++dynamic_segments;
    }

    if (is_prefix && tail_seen) warnings.add(ResourceWarning::PrefixTail);

    // A trailing "*" that is not a named tail segment is dropped, text and all.
    if (rest.ends_with('*')) {
        warnings.add(ResourceWarning::UnnamedTail);
    } else if (!tail_seen && !rest.empty()) {
        segments.push_back({false, rest});
        regex::escape(rest, expression);
    }

    if (dynamic_segments > kMaxDynamicSegments) {
        return err(too_many_segments(dynamic_segments));
    }

    expression += ")";
    // A tail already takes the rest of the path, so it needs no end.
    if (!tail_seen) expression += is_prefix ? kPrefixEnd : kWholePathEnd;
    return Unit{};
}

}  // namespace detail

std::string_view warning_message(ResourceWarning warning) {
    return warning == ResourceWarning::PrefixTail ? kPrefixTailWarning : kUnnamedTailWarning;
}

Result<Unit, std::string> check_pattern(std::string_view pattern, bool is_prefix,
                                        PatternWarnings& warnings) {
    detail::ScannedPattern scanned;
    TARVO_TRY(Unit read, detail::scan_pattern(pattern, is_prefix, false, warnings, scanned));
    (void)read;
    // The engine's answer is known for plain text and for plain segments;
    // anything else is compiled for its verdict and its exact message.
    if (scanned.plain_text || scanned.accepted_as_built) return Unit{};
    auto compiled = regex::check(scanned.expression);
    if (!compiled) return err(detail::refusal(pattern, compiled.error()));
    return Unit{};
}

}  // namespace tarvo::router
