// Diagnostics in the compiler's shape: a level, a message, the source range
// it is about, and notes or help that follow it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/tokens/source_map.hpp"

namespace tarvo::cli {

enum class Level { Error, Warning, Note, Help };

std::string_view level_name(Level level);

// A byte range of one file of the source map.
using Place = syntax::SpanRange;

struct SubDiagnostic {
    Level level = Level::Note;
    std::string message;
    std::optional<Place> place;  // a note with a place gets a snippet of its own
};

struct Diagnostic {
    Level level = Level::Error;
    std::string message;
    std::optional<Place> place;
    std::vector<SubDiagnostic> children;
};

// The range from the start of `start` to the end of `end`. A span without a
// place (or from another file) falls back to `fallback`, so that what the
// library made itself points at the attribute being expanded.
std::optional<Place> place_of(const syntax::SourceMap& map, syntax::Span start, syntax::Span end,
                              syntax::Span fallback);

}  // namespace tarvo::cli
