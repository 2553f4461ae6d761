// The only unit that includes the argument parser's headers: they cost
// several seconds of compile time per unit.
#include "command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace tarvo::cli {
namespace {

using Problem = std::string;

// A parser without its own help output: the commands print their own help
// texts, so "-h"/"--help" only sets `help`.
void add_help(CLI::App& app, bool& help) {
    app.set_help_flag();
    app.add_flag("-h,--help", help);
}

// The parser reads a list operand written "[a,b]" as its items, which would
// turn the expression "[[:alpha:]]" into ":alpha:". Every argument that
// begins with '[' (or with the guard itself) gets a guard byte in front on
// the way in, and every value loses it on the way out: a one-to-one mapping
// that the parser never sees through.
constexpr char kGuard = '\x01';

std::string guarded(const std::string& arg) {
    return !arg.empty() && (arg.front() == '[' || arg.front() == kGuard) ? kGuard + arg : arg;
}

void unguard(std::string& value) {
    if (!value.empty() && value.front() == kGuard) value.erase(0, 1);
}

void unguard(std::vector<std::string>& values) {
    for (auto& v : values)
        unguard(v);
}

// Runs the parser; the message of a usage problem, if any.
std::optional<Problem> run(CLI::App& app, Arguments args) {
    std::vector<std::string> reversed;  // the parser's order
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(guarded(*it));
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        std::erase(message, kGuard);
        return message;
    }
    return std::nullopt;
}

std::optional<Problem> choose(const std::string& given, std::string_view what,
                              std::initializer_list<std::string_view> names,
                              std::string_view expected, std::size_t& index) {
    const auto it = std::find(names.begin(), names.end(), given);
    if (it == names.end())
        return "unknown " + std::string(what) + " `" + given + "` (expected " +
               std::string(expected) + ")";
    index = static_cast<std::size_t>(it - names.begin());
    return std::nullopt;
}

std::optional<Problem> read_edition(const std::string& given, Edition& edition) {
    std::size_t i = 0;
    if (auto p = choose(given, "edition", {"2015", "2018", "2021", "2024"},
                        "2015, 2018, 2021 or 2024", i))
        return p;
    edition = static_cast<Edition>(i);
    return std::nullopt;
}

// The options of `expand` and `routes` that both take.
struct CommonText {
    std::string error_format = "human";
    std::string colour = "auto";
    std::string edition = "2021";
};

void add_common(CLI::App& app, CommonOptions& o, CommonText& t) {
    app.add_option("paths", o.paths);
    app.add_option("--error-format", t.error_format);
    app.add_option("--color,--colour", t.colour);
    app.add_option("--edition", t.edition);
}

std::optional<Problem> finish_common(CommonOptions& o, CommonText& t) {
    unguard(o.paths);
    unguard(t.error_format);
    unguard(t.colour);
    unguard(t.edition);
    std::size_t i = 0;
    if (auto p = choose(t.error_format, "error format", {"human", "json"}, "human or json", i))
        return p;
    o.error_format = static_cast<ErrorFormat>(i);
    if (auto p = choose(t.colour, "colour choice", {"auto", "always", "never"},
                        "auto, always or never", i))
        return p;
    o.colour = static_cast<ColourChoice>(i);
    if (auto p = read_edition(t.edition, o.edition)) return p;
    if (!o.help && o.paths.empty()) return std::string("no input files");
    return std::nullopt;
}

}  // namespace

Result<ExpandOptions, std::string> parse_expand_options(Arguments args) {
    ExpandOptions o;
    CommonText text;
    CLI::App app;
    add_help(app, o.common.help);
    add_common(app, o.common, text);
    app.add_flag("--rustfmt", o.rustfmt);
    std::string out;
    auto* out_option = app.add_option("-o,--out", out);
    if (auto p = run(app, args)) return err(std::move(*p));
    unguard(out);
    if (out_option->count() > 0) o.out_dir = out;
    if (auto p = finish_common(o.common, text)) return err(std::move(*p));
    return o;
}

Result<RoutesOptions, std::string> parse_routes_options(Arguments args) {
    RoutesOptions o;
    CommonText text;
    CLI::App app;
    add_help(app, o.common.help);
    add_common(app, o.common, text);
    app.add_flag("--json", o.json);
    std::vector<std::string> match;
    auto* match_option = app.add_option("--match", match)->expected(2)->allow_extra_args(false);
    if (auto p = run(app, args)) return err(std::move(*p));
    if (auto p = finish_common(o.common, text)) return err(std::move(*p));
    if (match_option->count() > 0) {
        unguard(match);
        if (match.size() != 2) return err(std::string("--match needs a method and a path"));
        o.match = RequestToMatch{match[0], match[1]};
    }
    return o;
}

Result<PatternOptions, std::string> parse_pattern_options(Arguments args) {
    PatternOptions o;
    CLI::App app;
    add_help(app, o.help);
    app.add_option("patterns", o.patterns);
    app.add_flag("--prefix", o.prefix);
    app.add_flag("--json", o.json);
    app.add_flag("--check", o.check);
    std::string from;
    auto* from_option = app.add_option("--from", from);
    if (auto p = run(app, args)) return err(std::move(*p));
    unguard(o.patterns);
    unguard(from);
    if (from_option->count() > 0) o.from = from;
    if (!o.help && o.patterns.empty() && !o.from) return err(std::string("no pattern given"));
    return o;
}

Result<RegexOptions, std::string> parse_regex_options(Arguments args) {
    RegexOptions o;
    // Every argument after "--match" is a text, even one that looks like an
    // option, so that any text can be searched.
    // A "--" right after it is skipped, as a separator that makes this plain.
    const auto match = std::find(args.begin(), args.end(), "--match");
    if (match != args.end()) {
        auto first = match + 1;
        if (first != args.end() && *first == "--") ++first;
        o.texts.emplace(first, args.end());
    }
    CLI::App app;
    add_help(app, o.help);
    app.add_option("regexes", o.regexes);
    app.add_flag("--json", o.json);
    app.add_flag("--check", o.check);
    std::string from, match_from;
    auto* from_option = app.add_option("--from", from);
    auto* match_from_option = app.add_option("--match-from", match_from);
    if (auto p = run(app, args.first(static_cast<std::size_t>(match - args.begin()))))
        return err(std::move(*p));
    if (o.help) return o;
    unguard(o.regexes);
    unguard(from);
    unguard(match_from);
    if (from_option->count() > 0) o.from = from;
    if (match_from_option->count() > 0) {
        o.match_from = match_from;
        if (!o.texts) o.texts.emplace();
    }
    if (o.regexes.empty() && !o.from) return err(std::string("no regular expression given"));
    if (o.texts && o.texts->empty() && !o.match_from)
        return err(std::string("--match needs a text"));
    if (o.from && o.match_from && *o.from == "-" && *o.match_from == "-")
        return err(std::string("--from and --match-from cannot both read standard input"));
    return o;
}

Result<TokensOptions, std::string> parse_tokens_options(Arguments args) {
    TokensOptions o;
    CLI::App app;
    add_help(app, o.help);
    std::vector<std::string> paths;
    app.add_option("file", paths);
    std::string edition = "2021";
    app.add_option("--edition", edition);
    if (auto p = run(app, args)) return err(std::move(*p));
    if (o.help) return o;
    unguard(edition);
    if (auto p = read_edition(edition, o.edition)) return err(std::move(*p));
    if (paths.size() != 1)
        return err(std::string(paths.empty() ? "no input file" : "one input file only"));
    o.path = paths.front();
    return o;
}

}  // namespace tarvo::cli
