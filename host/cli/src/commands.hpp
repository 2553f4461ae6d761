// The subcommands of tarvo-codegen. Each takes the arguments after its own
// name and returns the process exit status: 0 done, 1 errors reported,
// 2 bad usage, an unreadable input or an unwritable output.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarvo::cli {

using Args = std::span<const std::string>;

int run_tokens(Args args);
int run_expand(Args args);
int run_routes(Args args);
int run_pattern(Args args);
int run_regex(Args args);

// What every command prints for bad usage: the problem, the usage line of
// `help` (its first line) and where to read more. Returns 2.
int usage_error(std::string_view command, std::string_view help, std::string_view problem);

// Prints a help text on standard output; 0, or 2 when it cannot be written.
int print_help(std::string_view help);

// "error: MESSAGE" on standard error, the form of every failure that has no
// place in a source file ("couldn't read `x.rs`: No such file or directory").
void print_error(std::string_view message);

}  // namespace tarvo::cli
