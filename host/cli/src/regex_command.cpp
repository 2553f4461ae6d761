// tarvo-codegen regex: compiles expressions with the project's engine and
// shows their capture groups or the engine's description of the error, and
// optionally what each expression captures in some texts.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "json_text.hpp"
#include "tarvo/regex/regex.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kUsage =
    "usage: tarvo-codegen regex [--json] [--] REGEX... [--match [--] TEXT...]\n"
    "\n"
    "Compiles each regular expression and prints its number of capture groups\n"
    "(group 0 included) and the names of its named groups, or the engine's\n"
    "description of why it is refused. With --match, prints for every\n"
    "expression the captures of the first match in each TEXT (an unanchored,\n"
    "leftmost-first search; byte offsets into the UTF-8 text).\n"
    "\n"
    "options:\n"
    "  --json     one JSON object per line: per expression without --match,\n"
    "             per expression and text with it (an expression that the\n"
    "             engine refuses still gets its line with the error)\n"
    "  --match    every later argument is a text to search\n"
    "  --         every later argument is an expression (or, after --match, a\n"
    "             text), even one that begins with \"--\"; --match still counts\n"
    "  --help     show this help\n"
    "\n"
    "examples:\n"
    "  tarvo-codegen regex '(?P<id>[0-9]+)' '[a-'\n"
    "  tarvo-codegen regex --json '((?s-m)^/user/(?P<id>[^/]+))$' --match /user/42 /user/\n"
    "\n"
    "Exit status: 0 when every expression was processed, whatever its verdict;\n"
    "2 for bad usage.\n";

struct Options {
    bool json = false;
    std::vector<std::string> regexes;
    std::optional<std::vector<std::string>> texts;
};

int bad_usage(const std::string& why) {
    std::fprintf(stderr, "tarvo-codegen regex: %s\n\n%s", why.c_str(), kUsage);
    return 2;
}

// Fills `options`; returns the exit status to stop with, if any.
std::optional<int> parse_options(Args args, Options& options) {
    bool operands_only = false;
    for (const auto& arg : args) {
        if (arg == "--match") {
            options.texts.emplace();
            operands_only = false;
        } else if (operands_only || (!arg.starts_with("--") && arg != "-h")) {
            (options.texts ? *options.texts : options.regexes).push_back(arg);
        } else if (arg == "--") {
            operands_only = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            return bad_usage("unknown option '" + arg + "'");
        }
    }
    if (options.regexes.empty()) return bad_usage("no regular expression given");
    if (options.texts && options.texts->empty()) return bad_usage("--match needs a text");
    return std::nullopt;
}

std::string compiled_json(const std::string& text, const Result<regex::Regex, std::string>& re) {
    std::string out = "{\"regex\":" + json_string(text);
    if (!re) return out + ",\"ok\":false,\"error\":" + json_string(re.error()) + "}";
    out += ",\"ok\":true,\"groups\":" + std::to_string(re->captures_len());
    return out + ",\"names\":" + json_string_array(re->capture_names()) + "}";
}

std::string compiled_readable(const std::string& text,
                              const Result<regex::Regex, std::string>& re) {
    std::string out = "regex " + json_string(text) + "\n";
    if (!re) return out + "  error   " + re.error() + "\n";
    out += "  groups  " + std::to_string(re->captures_len()) + "\n  names  ";
    const auto names = re->capture_names();
    if (names.empty()) out += " (none)";
    for (const auto& name : names)
        out += " " + name;
    return out + "\n";
}

std::string match_json(const regex::Regex& re, const std::string& text) {
    std::string out = "{\"regex\":" + json_string(re.as_str());
    out += ",\"haystack\":" + json_string(text) + ",\"captures\":";
    const auto captures = re.captures(text);
    if (!captures) return out + "null}";
    out += "[";
    for (std::size_t i = 0; i < captures->size(); ++i) {
        const auto& group = (*captures)[i];
        out += i > 0 ? "," : "";
        out += group ? "[" + std::to_string(group->start) + "," + std::to_string(group->end) + "]"
                     : "null";
    }
    return out + "]}";
}

std::string match_readable(const regex::Regex& re, const std::string& text) {
    std::string out = "  match " + json_string(text) + ":";
    const auto captures = re.captures(text);
    if (!captures) return out + " no match\n";
    const auto& names = re.group_names();
    for (std::size_t i = 0; i < captures->size(); ++i) {
        out += "\n    " + std::to_string(i);
        if (i < names.size() && names[i]) out += " (" + *names[i] + ")";
        const auto& group = (*captures)[i];
        if (!group) {
            out += " none";
            continue;
        }
        out += " [" + std::to_string(group->start) + "," + std::to_string(group->end) + ") ";
        out += json_string(std::string_view(text).substr(group->start, group->end - group->start));
    }
    return out + "\n";
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int run_regex(Args args) {
    Options options;
    if (const auto status = parse_options(args, options)) return *status;
    for (const auto& text : options.regexes) {
        if (!options.json && &text != &options.regexes.front()) print("\n");
        const auto re = regex::Regex::compile(text);
        // With texts to match, a compiled expression shows only its matches;
        // a refused one still shows why.
        if (!re || !options.texts || !options.json) {
            print(options.json ? compiled_json(text, re) + "\n" : compiled_readable(text, re));
        }
        if (!re || !options.texts) continue;
        for (const auto& haystack : *options.texts) {
            print(options.json ? match_json(*re, haystack) + "\n" : match_readable(*re, haystack));
        }
    }
    return 0;
}

}  // namespace tarvo::cli
