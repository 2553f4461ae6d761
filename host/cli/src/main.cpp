// tarvo-codegen: the standalone host of the Tarvo Web code generator.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"
#include "tarvo/expand/terminal_text.hpp"

namespace {

// One subcommand: run gets the arguments after the command's name and returns the exit status of
// the process.
struct Command {
    std::string_view name;
    int (*run)(tarvo::cli::Args);
    std::string_view summary;
};

// Both the dispatch in main and the list in help_text read this table, so a new entry appears in
// both.
constexpr Command kCommands[] = {
    {"expand", tarvo::cli::run_expand, "expand the library's attributes in Rust files"},
    {"routes", tarvo::cli::run_routes, "list the routes that Rust files register"},
    {"pattern", tarvo::cli::run_pattern, "check route path patterns"},
    {"regex", tarvo::cli::run_regex, "compile regular expressions and show their captures"},
    {"tokens", tarvo::cli::run_tokens, "print the token trees of a Rust file"},
};

constexpr std::string_view kUsageLine = "usage: tarvo-codegen COMMAND [ARGS...]";

std::string help_text() {
    std::string text(kUsageLine);
    text +=
        "\n       tarvo-codegen --version\n\n"
        "The Tarvo Web code generator without the compiler.\n\ncommands:\n";
    for (const auto& c : kCommands) {
        std::string name(c.name);
        // Pads names to nine columns: `expand` has 6 letters and gets 3 spaces. A name longer than
        // nine would make the unsigned subtraction wrap to a huge count.
        text += "  " + name + std::string(9 - name.size(), ' ') + std::string(c.summary) + "\n";
    }
    text +=
        "\nexamples:\n"
        "  tarvo-codegen expand --rustfmt src/main.rs   the file with the attributes expanded\n"
        "  tarvo-codegen routes src/                    the route table of a crate's sources\n"
        "\nRun 'tarvo-codegen COMMAND --help' for a command's options.\n";
    return text;
}

int top_level_usage_error(const std::string& problem) {
    // The precision argument bounds the print by the view's length, since a string_view need not
    // end in a null character.
    std::fprintf(stderr, "tarvo-codegen: %s\n%.*s\nRun 'tarvo-codegen --help' for the commands.\n",
                 problem.c_str(), static_cast<int>(kUsageLine.size()), kUsageLine.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return top_level_usage_error("no command given");
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help")
        return tarvo::cli::print_help(help_text());
    // TARVO_VERSION must be a string literal macro, because it is joined to its neighbours at
    // compile time.
    if (args[0] == "--version" || args[0] == "-V")
        return tarvo::cli::print_help("tarvo-codegen " TARVO_VERSION "\n");
    for (const auto& c : kCommands) {
        // subspan(1) drops the command name. args lives in main until the command returns.
        if (args[0] == c.name) return c.run(tarvo::cli::Args(args).subspan(1));
    }
    return top_level_usage_error("unknown command '" + tarvo::cli::terminal_safe(args[0]) + "'");
}
