/*
 * Names diagnostic levels and turns a pair of token spans into the one byte range of a file that a
 * diagnostic points at.
 */
#include "tarvo/expand/diagnostic.hpp"

#include <algorithm>

namespace tarvo::cli {

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "error";
        case Level::Warning:
            return "warning";
        case Level::Note:
            return "note";
        case Level::Help:
            return "help";
    }
    return "error";
}

std::optional<Place> place_of(const syntax::SourceMap& map, syntax::Span start, syntax::Span end,
                              syntax::Span fallback) {
    auto s = map.range(start);
    if (!s) s = map.range(fallback);
    if (!s) return std::nullopt;
    auto e = map.range(end);
    // An end without a range, in another file or before the start cannot close the range, so the
    // start's stands alone.
    if (!e || !(e->file == s->file) || e->end < s->begin) e = s;
    return Place{s->file, s->begin, std::max(s->end, e->end)};
}

}  // namespace tarvo::cli
