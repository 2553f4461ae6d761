// The errors that an expansion answered with, as diagnostics: the messages
// behind the compile-error invocations it appended after the item.
// Invocations the user wrote inside the item are not the library's and are
// left to the compiler.
#pragma once

#include <vector>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/expand/diagnostic.hpp"

namespace tarvo::cli {

std::vector<Diagnostic> error_diagnostics(const syntax::SourceMap& map,
                                          const codegen::Answer& answer, syntax::Span call_site);

}  // namespace tarvo::cli
