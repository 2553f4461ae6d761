// Building definitions: patterns read, compiled and put together, with
// the warnings logged and refusals raised as panics. The checks that only
// ask whether a pattern would be accepted are in resource.cpp.
#include <optional>
#include <string>

#include "resource_scan.hpp"
#include "tarvo/router/resource.hpp"
#include "tarvo/support/log.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::router {
namespace {

using ParsedPattern = std::pair<PatternType, std::vector<PatternSegment>>;

// Compiles a pattern's expression, or refuses it with the engine's message.
Result<PatternType::Dynamic, std::string> compile_pattern(std::string_view pattern,
                                                          const std::string& expression) {
    auto compiled = regex::Regex::compile(expression);
    if (!compiled) return err(detail::refusal(pattern, compiled.error()));
    // The names are read while the compiled expression is still in place, because the next line
    // moves it out.
    auto names = compiled->capture_names();
    return PatternType::Dynamic{std::move(compiled).value(), std::move(names)};
}

// The views point into the pattern text that was scanned, so each is copied into a string of its
// own; the definition can then outlive that text.
std::vector<PatternSegment> segments_of(const PlainVec<detail::SegmentView>& views) {
    std::vector<PatternSegment> segments;
    segments.reserve(views.size());
    for (const detail::SegmentView& view : views)
        segments.push_back(view.param ? PatternSegment::param(std::string(view.text))
                                      : PatternSegment::literal(std::string(view.text)));
    return segments;
}

// Scans the pattern, then compiles the expression the scan built. With both flags false, "{id}"
// gives the expression "((?s-m)^(?P<id>[^/]+))$" and two segments: an empty literal for the text
// before the brace, and the param "id". With force_dynamic set, text without any segment is
// compiled too. New warnings go after those already in the vector, so one vector can collect them
// for a whole list.
Result<ParsedPattern, std::string> read_pattern(std::string_view pattern, bool is_prefix,
                                                bool force_dynamic,
                                                std::vector<ResourceWarning>& warnings) {
    detail::ScannedPattern scanned;
    PatternWarnings found;
    auto read = detail::scan_pattern(pattern, is_prefix, force_dynamic, found, scanned);
    // Also the warnings met before a refusal.
    for (const ResourceWarning warning : found)
        warnings.push_back(warning);
    if (!read) return std::move(read).take_err();
    if (scanned.plain_text)
        return ParsedPattern{PatternType{PatternType::Static{std::string(pattern)}},
                             segments_of(scanned.segments)};
    TARVO_TRY(auto dynamic, compile_pattern(pattern, scanned.expression));
    return ParsedPattern{PatternType{std::move(dynamic)}, segments_of(scanned.segments)};
}

void log_warnings(const std::vector<ResourceWarning>& warnings) {
    for (const auto warning : warnings)
        log::warn(kLogTarget, warning_message(warning));
}

// Builds one definition from a list. Each expression is compiled twice, once for its entry and
// once for the set; both keep list order, so an index into the set also fits the entries. The
// first refused pattern ends the build. An empty list is accepted and gives an empty set without
// segments.
Result<ResourceDef, std::string> list_definition(Patterns patterns, bool is_prefix,
                                                 std::vector<ResourceWarning>& warnings) {
    const auto& list = tarvo::get<Patterns::List>(patterns.value).patterns;
    std::vector<std::string> texts;
    texts.reserve(list.size());
    std::vector<PatternType::Dynamic> entries;
    std::optional<std::vector<PatternSegment>> first_segments;
    for (const auto& pattern : list) {
        // Forcing a dynamic result is what makes the std::get below valid: a plain pattern would
        // otherwise come back as Static and the access would throw.
        TARVO_TRY(auto parsed, read_pattern(pattern, is_prefix, true, warnings));
        auto& dynamic = std::get<PatternType::Dynamic>(parsed.first.value);
        // The text has to be copied out before the next line moves the expression into the
        // entries.
        texts.push_back(dynamic.regex.as_str());
        entries.push_back(std::move(dynamic));
        // The first pattern's segments stand for the whole list; those of later patterns are
        // dropped.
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
    // Moved last, since the loop above reads the list through a reference into this value.
    def.patterns = std::move(patterns);
    return def;
}

}  // namespace

// For "{tail}*" the name is "tail", the expression "(?P<tail>.*)" and the rest empty, as the star
// is consumed. For "{id}/x" the expression is "(?P<id>[^/]+)" and the rest "/x". The rest is a
// view into the argument, so the caller's text must outlive the result.
ParsedParam ResourceDef::parse_param(std::string_view text) {
    auto param = detail::read_param(text);
    if (!param) panic(std::move(param).error());
    std::string expression;
    detail::append_param_expression(param.value(), expression);
    return ParsedParam{PatternSegment::param(std::string(param->name)), std::move(expression),
                       param->rest, param->tail};
}

std::pair<PatternType, std::vector<PatternSegment>> ResourceDef::parse(std::string_view pattern,
                                                                       bool is_prefix,
                                                                       bool force_dynamic) {
    std::vector<ResourceWarning> warnings;
    auto parsed = read_pattern(pattern, is_prefix, force_dynamic, warnings);
    // Logged before the refusal is raised, as a panic would otherwise lose the warnings already
    // found.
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

// The shared path behind make, construct and try_construct: it neither logs nor panics, but leaves
// both to the caller. The form decides the result, not the number of patterns: a single "/a"
// becomes Static, while a list holding only "/a" becomes a DynamicSet.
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
    // Moved only after the pattern has been read, because the reader works on a view of the string
    // held here.
    def.patterns = std::move(patterns);
    return def;
}

// Turns the value form into the panicking form for make and construct; try_construct skips this
// step and hands both the warnings and the refusal back.
ResourceDef ResourceDef::reported(Result<ResourceDef, std::string> def,
                                  const std::vector<ResourceWarning>& warnings) {
    log_warnings(warnings);
    if (!def) panic(std::move(def).error());
    return std::move(def).value();
}

// A default value holds the variant's first alternative, a Static with an empty pattern.
PatternType::PatternType() = default;
PatternType::PatternType(Static s) : value(std::move(s)) {}
PatternType::PatternType(Dynamic d) : value(std::move(d)) {}
PatternType::PatternType(DynamicSet set) : value(std::move(set)) {}
PatternType::PatternType(PatternType&& other) noexcept = default;
PatternType& PatternType::operator=(PatternType&& other) noexcept = default;
PatternType::~PatternType() = default;

// Both builders start from this state and fill in the rest; neither sets id or name, so a new
// definition has id 0 and no name.
ResourceDef::ResourceDef() = default;
ResourceDef::ResourceDef(ResourceDef&& other) noexcept = default;
ResourceDef& ResourceDef::operator=(ResourceDef&& other) noexcept = default;
ResourceDef::~ResourceDef() = default;

}  // namespace tarvo::router
