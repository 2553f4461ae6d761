// tarvo-codegen: the standalone host of the Tarvo Web code generator.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands.hpp"

namespace {

struct Command {
    std::string_view name;
    int (*run)(tarvo::cli::Args);
    std::string_view summary;
};

constexpr Command kCommands[] = {
    {"expand", tarvo::cli::run_expand, "expand the library's attributes in Rust files"},
    {"routes", tarvo::cli::run_routes, "list the routes that Rust files register"},
    {"pattern", tarvo::cli::run_pattern, "check route path patterns"},
    {"regex", tarvo::cli::run_regex, "compile regular expressions and show their captures"},
    {"tokens", tarvo::cli::run_tokens, "print the token trees of a Rust file"},
};

int usage(std::FILE* out) {
    std::fputs(
        "usage: tarvo-codegen COMMAND [ARGS...]\n\n"
        "The Tarvo Web code generator without the compiler.\n\ncommands:\n",
        out);
    for (const auto& c : kCommands)
        std::fprintf(out, "  %-8.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                     static_cast<int>(c.summary.size()), c.summary.data());
    std::fputs(
        "\nexamples:\n"
        "  tarvo-codegen expand --rustfmt src/main.rs   the file with the attributes expanded\n"
        "  tarvo-codegen routes src/                    the route table of a crate's sources\n"
        "\nRun 'tarvo-codegen COMMAND --help' for a command's options.\n",
        out);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage(stderr);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return usage(stdout);
    for (const auto& c : kCommands) {
        if (args[0] == c.name) return c.run(tarvo::cli::Args(args).subspan(1));
    }
    std::fprintf(stderr, "tarvo-codegen: unknown command '%s'\n\n", args[0].c_str());
    return usage(stderr);
}
