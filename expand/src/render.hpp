// Rendering diagnostics the way the Rust compiler prints them: as text with
// a source snippet, or as one JSON object per line.
#pragma once

#include <string>

#include "tarvo/expand/diagnostic.hpp"

namespace tarvo::cli {

// Text for a terminal, ending with an empty line; ANSI colours when asked.
std::string render_human(const syntax::SourceMap& map, const Diagnostic& d, bool colour);

// One JSON object on one line (without the line break), with the text
// rendering (uncoloured) in "rendered".
std::string render_json(const syntax::SourceMap& map, const Diagnostic& d);

}  // namespace tarvo::cli
