#include "tarvo/router/resource.hpp"

#include <string>

#include "tarvo/support/log.hpp"
#include "tarvo/support/panic.hpp"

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
// hold counted repetitions. Nothing when the segment never closes.
std::optional<std::size_t> segment_length(std::string_view text) {
    std::size_t depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && depth > 0 && --depth == 0) {
            return i + 1;
        }
    }
    return std::nullopt;
}

using ParsedPattern = std::pair<PatternType, std::vector<PatternSegment>>;

Result<PatternType::Dynamic, std::string> compile(std::string_view pattern,
                                                  const std::string& expression) {
    auto compiled = regex::Regex::compile(expression);
    if (!compiled)
        return err("Wrong path pattern: \"" + std::string(pattern) + "\" " + compiled.error());
    auto names = compiled->capture_names();
    return PatternType::Dynamic{std::move(compiled).value(), std::move(names)};
}

Result<ParsedParam, std::string> read_param(std::string_view text) {
    const auto length = segment_length(text);
    if (!length)
        return err("pattern \"" + std::string(text) + "\" contains malformed dynamic segment");
    const std::string_view param = text.substr(1, *length - 2);
    const std::string_view after = text.substr(*length);
    const bool tail = after == "*";

    std::string_view name = param;
    std::string_view custom;
    std::string_view rest = after;
    if (const auto colon = param.find(':'); colon != std::string_view::npos) {
        if (tail) return err(std::string("custom regex is not supported for tail match"));
        name = param.substr(0, colon);
        custom = param.substr(colon + 1);
    } else if (tail) {
        custom = kTailSegment;
        rest = after.substr(1);
    } else {
        custom = kDefaultSegment;
    }

    std::string expression = "(?P<";
    expression.append(name).append(">").append(custom).append(")");
    return ParsedParam{PatternSegment::param(std::string(name)), std::move(expression), rest, tail};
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

// What reading a pattern gives before its expression is compiled.
struct ScannedPattern {
    bool plain_text = false;  // no dynamic segment: nothing to compile
    std::vector<PatternSegment> segments;
    std::string expression;
    // Every segment is a default or tail one with a plain, distinct name, and
    // every other character is ASCII: the engine accepts the expression.
    bool accepted_as_built = true;
};

// Longer patterns are compiled even when their segments are plain, so that
// the engine's size limit is never assumed away.
constexpr std::size_t kPlainPatternMax = 4096;

Result<ScannedPattern, std::string> scan_pattern(std::string_view pattern, bool is_prefix,
                                                 bool force_dynamic,
                                                 std::vector<ResourceWarning>& warnings) {
    ScannedPattern out;
    // Plain text is taken as it is: nothing in it can be malformed.
    if (!force_dynamic && pattern.find('{') == std::string_view::npos && !pattern.ends_with('*')) {
        out.plain_text = true;
        out.segments.push_back(PatternSegment::literal(std::string(pattern)));
        return out;
    }

    std::string_view rest = pattern;
    std::vector<PatternSegment>& segments = out.segments;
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
        segments.push_back(PatternSegment::literal(std::string(before)));
        regex::escape(before, expression);

        TARVO_TRY(auto param, read_param(rest.substr(brace)));
        if (out.accepted_as_built) {
            const std::string_view name = param.segment.text;
            // "(?P<" name ">" then the segment's expression and ")".
            const std::string_view custom =
                std::string_view(param.expression).substr(name.size() + 5);
            const bool plain = param.tail || (custom.size() == kDefaultSegment.size() + 1 &&
                                              custom.starts_with(kDefaultSegment));
            bool repeated = false;
            for (const auto& s : segments)
                if (s.kind == PatternSegment::Kind::Param && s.text == name) repeated = true;
            out.accepted_as_built = plain && plain_group_name(name) && !repeated;
        }
        tail_seen = tail_seen || param.tail;
        segments.push_back(std::move(param.segment));
        expression += param.expression;
        rest = param.rest;
        ++dynamic_segments;
    }

    if (is_prefix && tail_seen) warnings.push_back(ResourceWarning::PrefixTail);

    // A trailing "*" that is not a named tail segment is dropped, text and all.
    if (rest.ends_with('*')) {
        warnings.push_back(ResourceWarning::UnnamedTail);
    } else if (!tail_seen && !rest.empty()) {
        segments.push_back(PatternSegment::literal(std::string(rest)));
        regex::escape(rest, expression);
    }

    if (dynamic_segments > kMaxDynamicSegments) {
        return err("Only " + std::to_string(kMaxDynamicSegments) +
                   " dynamic segments are allowed, provided: " + std::to_string(dynamic_segments));
    }

    expression += ")";
    // A tail already takes the rest of the path, so it needs no end.
    if (!tail_seen) expression += is_prefix ? kPrefixEnd : kWholePathEnd;
    return out;
}

Result<ParsedPattern, std::string> read_pattern(std::string_view pattern, bool is_prefix,
                                                bool force_dynamic,
                                                std::vector<ResourceWarning>& warnings) {
    TARVO_TRY(auto scanned, scan_pattern(pattern, is_prefix, force_dynamic, warnings));
    if (scanned.plain_text)
        return ParsedPattern{PatternType{PatternType::Static{std::string(pattern)}},
                             std::move(scanned.segments)};
    TARVO_TRY(auto dynamic, compile(pattern, scanned.expression));
    return ParsedPattern{PatternType{std::move(dynamic)}, std::move(scanned.segments)};
}

void log_warnings(const std::vector<ResourceWarning>& warnings) {
    for (const auto warning : warnings)
        log::warn(kLogTarget, warning_message(warning));
}

Result<ResourceDef, std::string> list_definition(Patterns patterns, bool is_prefix,
                                                 std::vector<ResourceWarning>& warnings) {
    const auto& list = tarvo::get<Patterns::List>(patterns.value).patterns;
    std::vector<std::string> texts;
    texts.reserve(list.size());
    std::vector<PatternType::Dynamic> entries;
    std::optional<std::vector<PatternSegment>> first_segments;
    for (const auto& pattern : list) {
        TARVO_TRY(auto parsed, read_pattern(pattern, is_prefix, true, warnings));
        auto& dynamic = std::get<PatternType::Dynamic>(parsed.first.value);
        texts.push_back(dynamic.regex.as_str());
        entries.push_back(std::move(dynamic));
        if (!first_segments) first_segments = std::move(parsed.second);
    }

    // Every text compiled once already, so the set cannot refuse one.
    auto set = RegexSet::make(std::move(texts));
    if (!set) return err("RegexSet of compiled expressions failed: " + set.error());
    ResourceDef def;
    def.is_prefix = is_prefix;
    def.pattern_type =
        PatternType{PatternType::DynamicSet{std::move(set).value(), std::move(entries)}};
    def.segments = std::move(first_segments).value_or(std::vector<PatternSegment>{});
    def.patterns = std::move(patterns);
    return def;
}

}  // namespace

std::string_view warning_message(ResourceWarning warning) {
    return warning == ResourceWarning::PrefixTail ? kPrefixTailWarning : kUnnamedTailWarning;
}

ParsedParam ResourceDef::parse_param(std::string_view text) {
    auto param = read_param(text);
    if (!param) panic(std::move(param).error());
    return std::move(param).value();
}

std::pair<PatternType, std::vector<PatternSegment>> ResourceDef::parse(std::string_view pattern,
                                                                       bool is_prefix,
                                                                       bool force_dynamic) {
    std::vector<ResourceWarning> warnings;
    auto parsed = read_pattern(pattern, is_prefix, force_dynamic, warnings);
    log_warnings(warnings);
    if (!parsed) panic(std::move(parsed).error());
    return std::move(parsed).value();
}

// construct(path, false), with the owned path moved into the definition.
ResourceDef ResourceDef::make(std::string path) {
    std::vector<ResourceWarning> warnings;
    auto def = from_patterns(Patterns{Patterns::Single{std::move(path)}}, false, warnings);
    return reported(std::move(def), warnings);
}

Result<ResourceDef, std::string> ResourceDef::from_patterns(
    Patterns patterns, bool is_prefix, std::vector<ResourceWarning>& warnings) {
    if (!tarvo::holds_alternative<Patterns::Single>(patterns.value))
        return list_definition(std::move(patterns), is_prefix, warnings);
    TARVO_TRY(auto parsed, read_pattern(tarvo::get<Patterns::Single>(patterns.value).pattern,
                                        is_prefix, false, warnings));
    ResourceDef def;
    def.is_prefix = is_prefix;
    def.pattern_type = std::move(parsed.first);
    def.segments = std::move(parsed.second);
    def.patterns = std::move(patterns);
    return def;
}

Result<Unit, std::string> ResourceDef::check(std::string_view pattern, bool is_prefix,
                                             std::vector<ResourceWarning>& warnings) {
    TARVO_TRY(auto scanned, scan_pattern(pattern, is_prefix, false, warnings));
    // The engine's answer is known for plain text and for plain segments;
    // anything else is compiled for its verdict and its exact message.
    if (scanned.plain_text || scanned.accepted_as_built) return Unit{};
    TARVO_TRY(auto dynamic, compile(pattern, scanned.expression));
    (void)dynamic;
    return Unit{};
}

ResourceDef ResourceDef::reported(Result<ResourceDef, std::string> def,
                                  const std::vector<ResourceWarning>& warnings) {
    log_warnings(warnings);
    if (!def) panic(std::move(def).error());
    return std::move(def).value();
}

PatternType::PatternType() = default;
PatternType::PatternType(Static s) : value(std::move(s)) {}
PatternType::PatternType(Dynamic d) : value(std::move(d)) {}
PatternType::PatternType(DynamicSet set) : value(std::move(set)) {}
PatternType::PatternType(PatternType&& other) noexcept = default;
PatternType& PatternType::operator=(PatternType&& other) noexcept = default;
PatternType::~PatternType() = default;

ResourceDef::ResourceDef() = default;
ResourceDef::ResourceDef(ResourceDef&& other) noexcept = default;
ResourceDef& ResourceDef::operator=(ResourceDef&& other) noexcept = default;
ResourceDef::~ResourceDef() = default;

}  // namespace tarvo::router
