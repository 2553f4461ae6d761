// Formatting expanded source with rustfmt, when it is installed.
#pragma once

#include <optional>
#include <string>

namespace tarvo::cli {

// The text as `rustfmt --edition 2021` formats it, or nothing when rustfmt
// cannot be run or refuses the text.
std::optional<std::string> run_rustfmt(const std::string& source);

}  // namespace tarvo::cli
