// Matching request paths against a finished definition.
#include "tarvo/router/resource.hpp"

namespace tarvo::router {
namespace {

// A static prefix ends where a path segment ends, as the "(/|$)" of a
// dynamic prefix expression demands.
bool static_match(std::string_view pattern, std::string_view path, bool is_prefix) {
    // The whole path must be equal, so "/test" refuses "/test/".
    if (!is_prefix) return path == pattern;
    // The prefix check comes first and keeps the index in range: a path that starts with the
    // pattern but differs in size is longer. For "/test", "/testx" has 'x' at index 5 and is
    // refused, while "/test/x" has '/' there.
    return path.starts_with(pattern) &&
           (path.size() == pattern.size() || path[pattern.size()] == '/');
}

std::optional<PathParams> capture_params(const regex::Regex& regex, std::string_view path) {
    auto captures = regex.captures(path);
    if (!captures) return std::nullopt;
    PathParams params;
    for (std::size_t i = 0; i < captures->size(); ++i) {
        const auto& group = (*captures)[i];
        const std::string_view name = regex.group_name(i);
        // Group 0 and unnamed groups have no key to be stored under, and an optional group may
        // have taken no part: "{a:(?P<d>\d)?x}" on "/x" yields only "a".
        if (name.empty() || !group) continue;
        params.emplace_back(std::string(name),
                            std::string(path.substr(group->start, group->end - group->start)));
    }
    return params;
}

}  // namespace

bool ResourceDef::is_match(std::string_view path) const {
    if (const auto* type = std::get_if<PatternType::Static>(&pattern_type.value)) {
        return static_match(type->pattern, path, is_prefix);
    }
    if (const auto* type = std::get_if<PatternType::Dynamic>(&pattern_type.value)) {
        return type->regex.is_match(path);
    }
    return std::get<PatternType::DynamicSet>(pattern_type.value).set.is_match(path);
}

std::optional<PathParams> ResourceDef::match_path(std::string_view path) const {
    if (const auto* type = std::get_if<PatternType::Static>(&pattern_type.value)) {
        if (!static_match(type->pattern, path, is_prefix)) return std::nullopt;
        // Empty params mean a match without parameters; only nullopt means no match.
        return PathParams{};
    }
    if (const auto* type = std::get_if<PatternType::Dynamic>(&pattern_type.value)) {
        return capture_params(type->regex, path);
    }
    const auto& set = std::get<PatternType::DynamicSet>(pattern_type.value);
    const auto index = set.set.first_match(path);
    if (!index) return std::nullopt;
    // The set tells only which pattern matched, so that entry's own expression runs again for the
    // captures. This needs the entries in the same order as the set.
    return capture_params(set.entries[*index].regex, path);
}

}  // namespace tarvo::router
