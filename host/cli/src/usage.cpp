/*
 * Prints the commands' help, usage errors and plain error lines. Help goes to standard output and
 * returns 2 if it can't be written; errors go to standard error through terminal_safe, as they may
 * quote user input.
 */
#include <cstdio>
#include <string>

#include "commands.hpp"
#include "tarvo/expand/output.hpp"
#include "tarvo/expand/terminal_text.hpp"

namespace tarvo::cli {

int usage_error(std::string_view command, std::string_view help, std::string_view problem) {
    // Without a newline, find returns npos and substr keeps the whole text.
    const std::string_view usage = help.substr(0, help.find('\n'));
    const std::string text = "tarvo-codegen " + std::string(command) + ": " +
                             terminal_safe(problem, Layout::Kept) + "\n" + std::string(usage) +
                             "\nRun 'tarvo-codegen " + std::string(command) +
                             " --help' for more information.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

int print_help(std::string_view help) {
    Output out;
    out.write(help);
    if (const std::string reason = out.finish(); !reason.empty()) {
        print_error(write_failure(reason));
        return 2;
    }
    return 0;
}

void print_error(std::string_view message) {
    const std::string text = "error: " + terminal_safe(message, Layout::Kept) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace tarvo::cli
