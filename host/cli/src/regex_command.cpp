// tarvo-codegen regex: compiles expressions with the project's engine and
// shows their capture groups or the engine's description of the error, and
// optionally what each expression captures in some texts.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "command_line.hpp"
#include "commands.hpp"
#include "operands.hpp"
#include "tarvo/expand/json_text.hpp"
#include "tarvo/expand/output.hpp"
#include "tarvo/expand/terminal_text.hpp"
#include "tarvo/regex/regex.hpp"

namespace tarvo::cli {
namespace {

// Printed by --help and passed to usage_error when the options do not parse.
constexpr const char* kUsage =
    "usage: tarvo-codegen regex [OPTIONS] [--] REGEX... [--match [--] TEXT...]\n"
    "\n"
    "Compiles each regular expression and prints its number of capture groups\n"
    "(group 0 included) and the names of its named groups, or the engine's\n"
    "description of why it is refused. With --match, prints for every\n"
    "expression the captures of the first match in each TEXT (an unanchored,\n"
    "leftmost-first search; byte offsets into the UTF-8 text).\n"
    "\n"
    "options:\n"
    "  --json              one JSON object per line: per expression without\n"
    "                      --match, per expression and text with it (an\n"
    "                      expression that the engine refuses still gets its\n"
    "                      line with the error)\n"
    "  --check             exit with status 1 when any expression is refused\n"
    "  --from FILE         also read expressions from FILE, one per line (\"-\":\n"
    "                      standard input)\n"
    "  --match             every later argument is a text to search, even one\n"
    "                      that begins with \"-\" or is an option's name (a\n"
    "                      \"--\" right after --match only separates)\n"
    "  --match-from FILE   also read texts to search from FILE, one per line\n"
    "  --                  every later argument up to --match is an expression,\n"
    "                      even one that begins with \"-\"\n"
    "  -h, --help          show this help\n"
    "\n"
    "Expressions and texts must be UTF-8. Control characters in the readable\n"
    "output are shown escaped (\\u{1b}).\n"
    "\n"
    "examples:\n"
    "  tarvo-codegen regex '(?P<id>[0-9]+)' '[a-'\n"
    "  tarvo-codegen regex --json '((?s-m)^/user/(?P<id>[^/]+))$' --match /user/42 /user/\n"
    "\n"
    "exit status: 0 when every expression was processed (refused ones included,\n"
    "unless --check); 1 with --check when an expression was refused; 2 bad\n"
    "usage, an unreadable file or unwritable output.\n";

// The ok key tells the two shapes apart: a refused expression has error, a compiled one has groups
// and names. re may be dereferenced only after the test for failure.
std::string compiled_json(const std::string& text, const Result<regex::Regex, std::string>& re) {
    std::string out = "{\"regex\":" + json_string(text);
    if (!re) return out + ",\"ok\":false,\"error\":" + json_string(re.error()) + "}";
    // The count includes group 0, the whole match, so `(?P<id>[0-9]+)` gives 2 groups but the
    // single name `id`.
    out += ",\"ok\":true,\"groups\":" + std::to_string(re->captures_len());
    return out + ",\"names\":" + json_string_array(re->capture_names()) + "}";
}

// The same facts as compiled_json, as an indented block. The expression is quoted with
// json_string, while the error text goes through terminal_safe with its layout kept.
std::string compiled_readable(const std::string& text,
                              const Result<regex::Regex, std::string>& re) {
    std::string out = "regex " + json_string(text) + "\n";
    if (!re) return out + "  error   " + terminal_safe(re.error(), Layout::Kept) + "\n";
    out += "  groups  " + std::to_string(re->captures_len()) + "\n  names  ";
    const auto names = re->capture_names();
    if (names.empty()) out += " (none)";
    for (const auto& name : names)
        out += " " + terminal_safe(name);
    return out + "\n";
}

// Each line repeats the expression and the text, so it can be read without the lines around it.
// For `((?s-m)^/user/(?P<id>[^/]+))$` and `/user/42` the captures are [[0,8],[0,8],[6,8]].
std::string match_json(const regex::Regex& re, const std::string& text) {
    std::string out = "{\"regex\":" + json_string(re.as_str());
    out += ",\"haystack\":" + json_string(text) + ",\"captures\":";
    const auto captures = re.captures(text);
    // A null in place of the list means that the expression did not match at all; a null inside
    // the list is a group that took no part in the match.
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

// Prints one line per group under the text: its index, its name if it has one, the byte range and
// the captured text.
std::string match_readable(const regex::Regex& re, const std::string& text) {
    std::string out = "  match " + json_string(text) + ":";
    const auto captures = re.captures(text);
    if (!captures) return out + " no match\n";
    const auto& names = re.group_names();
    for (std::size_t i = 0; i < captures->size(); ++i) {
        out += "\n    " + std::to_string(i);
        // names is indexed by group number and an unnamed group has an empty entry, so both the
        // index and the entry are tested before the name is read.
        if (i < names.size() && names[i]) out += " (" + terminal_safe(*names[i]) + ")";
        const auto& group = (*captures)[i];
        if (!group) {
            out += " none";
            continue;
        }
        // The range is half open, shown by the closing parenthesis: [6,8) in `/user/42` covers
        // bytes 6 and 7, the text `42`, and its length is end minus start.
        out += " [" + std::to_string(group->start) + "," + std::to_string(group->end) + ") ";
        out += json_string(std::string_view(text).substr(group->start, group->end - group->start));
    }
    return out + "\n";
}

}  // namespace

// Reads all expressions and texts first, then compiles each expression once and runs it over every
// text. Operand errors end the command with status 2 before any result is printed; a refused
// expression is only noted in refused.
int run_regex(Args args) {
    auto parsed = parse_regex_options(args);
    if (!parsed) return usage_error("regex", kUsage, parsed.error());
    const RegexOptions& options = parsed.value();
    if (options.help) return print_help(kUsage);
    auto regexes = gather_operands(options.regexes, options.from, "expression");
    // Stays empty when no matching was asked for. That differs from an empty list, which still
    // selects matching but has nothing to search.
    std::optional<std::vector<std::string>> texts;
    // Texts are read only when the expressions were gathered without error, so the first problem
    // is the one reported.
    if (regexes && options.texts) {
        auto read = gather_operands(*options.texts, options.match_from, "text");
        if (!read)
            regexes = err(read.error());
        else
            texts = std::move(read).value();
    }
    if (!regexes) {
        print_error(regexes.error());
        return 2;
    }
    Output out;
    bool refused = false;
    for (std::size_t i = 0; i < regexes->size(); ++i) {
        const std::string& text = (*regexes)[i];
        if (!options.json && i > 0) out.write("\n");
        const auto re = regex::Regex::compile(text);
        // Remembered for --check; the loop goes on, so later expressions still get their output.
        refused = refused || !re;
        // With texts to match, a compiled expression shows only its matches;
        // a refused one still shows why.
        if (!re || !texts || !options.json)
            out.write(options.json ? compiled_json(text, re) + "\n" : compiled_readable(text, re));
        // A refused expression has nothing to search with, so its error is its only output,
        // however many texts there are. In readable form a compiled expression has already printed
        // its groups at this point and the matches follow below them; in JSON only the match lines
        // appear.
        if (!re || !texts) continue;
        for (const auto& haystack : *texts)
            out.write(options.json ? match_json(*re, haystack) + "\n"
                                   : match_readable(*re, haystack));
    }
    // A write failure takes precedence over refused expressions and gives status 2.
    if (const std::string reason = out.finish(); !reason.empty()) {
        print_error(write_failure(reason));
        return 2;
    }
    return options.check && refused ? 1 : 0;
}

}  // namespace tarvo::cli
