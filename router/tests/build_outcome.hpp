// Builds one definition the way the reference data records it: the
// definition (or the panic message) together with the warnings logged while
// building it, as the numbers 1 and 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/router/resource.hpp"
#include "tarvo/support/log_sink.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::router::testing {

inline constexpr std::string_view kPrefixTailWarning =
    "Prefix resources should not have tail segments. Use `ResourceDef::new` constructor. "
    "This may become a panic in the future.";
inline constexpr std::string_view kUnnamedTailWarning =
    "Tail segments must have names. Consider `.../{tail}*`. This may become a panic in the "
    "future.";

struct Outcome {
    std::optional<ResourceDef> def;
    std::optional<std::string> panic;
    // 1 and 2 for the two known warnings; 0 for any other record, so that a
    // wrong text, level or target shows up as a difference.
    std::vector<int> warnings;
};

inline int warning_number(const log::Record& record) {
    if (record.level != log::Level::Warn || record.target != "tarvo_router::resource") return 0;
    if (record.message == kPrefixTailWarning) return 1;
    if (record.message == kUnnamedTailWarning) return 2;
    return 0;
}

// Through the form that reports instead of logging and panicking.
template <typename P>
Outcome build(const P& paths, bool is_prefix) {
    Outcome outcome;
    std::vector<ResourceWarning> warnings;
    auto def = ResourceDef::try_construct(paths, is_prefix, warnings);
    if (def)
        outcome.def = std::move(def).value();
    else
        outcome.panic = std::move(def).error();
    for (const auto warning : warnings)
        outcome.warnings.push_back(static_cast<int>(warning));
    return outcome;
}

// Through construct itself: the warnings as logged, the panic as caught.
template <typename P>
Outcome build_logged(const P& paths, bool is_prefix) {
    Outcome outcome;
    log::ScopedSink sink(
        [&](const log::Record& record) { outcome.warnings.push_back(warning_number(record)); });
    try {
        outcome.def = ResourceDef::construct(paths, is_prefix);
    } catch (const Panic& p) {
        outcome.panic = p.message();
    }
    return outcome;
}

// The text the single expression of a definition was compiled from, if any.
inline std::optional<std::string> regex_text(const ResourceDef& def) {
    if (const auto* dynamic = std::get_if<PatternType::Dynamic>(&def.pattern_type.value)) {
        return dynamic->regex.as_str();
    }
    return std::nullopt;
}

inline std::vector<std::string> names(const ResourceDef& def) {
    if (const auto* dynamic = std::get_if<PatternType::Dynamic>(&def.pattern_type.value)) {
        return dynamic->names;
    }
    return {};
}

}  // namespace tarvo::router::testing
