/*
 * Turns each error in an expansion's answer into a diagnostic, placed at the call site when the
 * error's start has no source range.
 */
#include "error_diagnostics.hpp"

namespace tarvo::cli {

std::vector<Diagnostic> error_diagnostics(const syntax::SourceMap& map,
                                          const codegen::Answer& answer, syntax::Span call_site) {
    std::vector<Diagnostic> out;
    for (const auto& m : answer.errors)
        out.push_back(
            Diagnostic{Level::Error, m.text, place_of(map, m.start, m.end, call_site), {}});
    return out;
}

}  // namespace tarvo::cli
