// The compile-error invocations that an expansion answered with, as
// diagnostics. They are appended after the item at the top level of the
// output ("::core::compile_error! { "message" }"); invocations the user wrote
// inside the item are not the library's and are left to the compiler.
#pragma once

#include <vector>

#include "expand/diagnostic.hpp"
#include "tarvo/syntax/token.hpp"

namespace tarvo::cli {

std::vector<Diagnostic> compile_errors(const syntax::SourceMap& map,
                                       const syntax::TokenStream& output, syntax::Span call_site);

}  // namespace tarvo::cli
