// The route pattern parser. Input: the pattern on the first line (several
// patterns, a list definition, separated by tabs), a request path on the
// second. A pattern is either refused with a panic that says why, or gives a
// definition whose answers about the path agree with each other.
#include <algorithm>
#include <vector>

#include "fuzz_check.hpp"
#include "tarvo/router/resource.hpp"
#include "tarvo/support/panic.hpp"

namespace {

void check_definition(const tarvo::router::ResourceDef& def, std::string_view path,
                      std::string_view pattern, bool single) {
    using namespace tarvo;
    auto params = def.match_path(path);
    fuzz::require(params.has_value() == def.is_match(path), "match_path and is_match agree",
                  std::string(pattern) + "\n" + std::string(path));
    if (params) {
        for (const auto& param : *params) {
            const std::string& name = param.first;
            bool declared = std::any_of(def.segments.begin(), def.segments.end(), [&](auto& s) {
                return s.kind == router::PatternSegment::Kind::Param && s.text == name;
            });
            // A list definition's segments are its first pattern's.
            fuzz::require(declared || !single, "captured parameters are declared segments", name);
        }
    }
    if (single && !def.is_prefix &&
        std::holds_alternative<router::PatternType::Static>(def.pattern_type.value))
        fuzz::require(def.is_match(pattern), "a static pattern matches itself",
                      std::string(pattern));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    auto [line, rest] = fuzz::split_first_line(fuzz::as_text(data, size));
    std::string_view path = fuzz::split_first_line(rest).first;
    std::vector<std::string> patterns;
    for (std::size_t at = 0;;) {
        std::size_t tab = line.find('\t', at);
        patterns.emplace_back(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    for (bool prefix : {false, true}) {
        try {
            if (patterns.size() == 1) {
                auto def = router::ResourceDef::construct(patterns[0], prefix);
                check_definition(def, path, patterns[0], true);
            } else {
                auto def = router::ResourceDef::construct(patterns, prefix);
                check_definition(def, path, line, false);
            }
        } catch (const Panic&) {
            // A refused pattern: the macro reports the message.
        }
    }
    return 0;
}
