// The subcommands of tarvo-codegen. Each takes the arguments after its own
// name and returns the process exit status: 0 done, 1 errors reported,
// 2 bad usage or an unreadable file.
#pragma once

#include <span>
#include <string>

namespace tarvo::cli {

using Args = std::span<const std::string>;

int run_tokens(Args args);
int run_expand(Args args);
int run_routes(Args args);
int run_pattern(Args args);
int run_regex(Args args);

}  // namespace tarvo::cli
