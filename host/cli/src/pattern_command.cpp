// tarvo-codegen pattern: builds a resource definition from each route path
// pattern and shows what the route attributes would see: its segments,
// expression and warnings, or the panic that would stop the build.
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
#include "tarvo/router/resource.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kUsage =
    "usage: tarvo-codegen pattern [OPTIONS] [--] PATTERN...\n"
    "\n"
    "Builds a resource definition from each route path pattern and prints its\n"
    "type, segments, regular expression, group names and warnings, or the panic\n"
    "message that refuses it.\n"
    "\n"
    "options:\n"
    "  --prefix       build prefix definitions (match a leading part of a path)\n"
    "  --json         one JSON object per pattern, one per line\n"
    "  --check        exit with status 1 when any pattern is refused\n"
    "  --from FILE    also read patterns from FILE, one per line (\"-\": standard\n"
    "                 input), after those on the command line\n"
    "  --             treat every later argument as a pattern, even one that\n"
    "                 begins with \"-\"\n"
    "  -h, --help     show this help\n"
    "\n"
    "Patterns must be UTF-8, as Rust strings are. Control characters in the\n"
    "readable output are shown escaped (\\u{1b}).\n"
    "\n"
    "examples:\n"
    "  tarvo-codegen pattern '/user/{id}' '/files/{tail}*'\n"
    "  tarvo-codegen pattern --prefix --json '/api/{version:v[0-9]+}'\n"
    "  tarvo-codegen pattern --check --from patterns.txt\n"
    "\n"
    "exit status: 0 when every pattern was processed (refused ones included,\n"
    "unless --check); 1 with --check when a pattern was refused; 2 bad usage,\n"
    "an unreadable --from file or unwritable output.\n";

// The outcome for one pattern: def is set when it was accepted, otherwise panic holds the message.
// Both output functions test def to tell the two apart.
struct Built {
    std::optional<router::ResourceDef> def;
    std::string panic;
    std::vector<router::ResourceWarning> warnings;
};

// try_construct is handed built.warnings to fill, while its result goes to either def or panic, so
// a refused pattern is an ordinary value here and the remaining patterns still get processed.
Built build(const std::string& pattern, bool prefix) {
    Built built;
    auto def = router::ResourceDef::try_construct(pattern, prefix, built.warnings);
    if (def)
        built.def = std::move(def).value();
    else
        built.panic = std::move(def).error();
    return built;
}

// The warning's number in both outputs.
int number_of(router::ResourceWarning warning) {
    // The number is the enumerator's own value, so reordering ResourceWarning would change what
    // both outputs print.
    return static_cast<int>(warning);
}

// Null means the pattern is not dynamic, which both outputs show as static. The pointer refers
// into def and is valid only as long as def is.
const router::PatternType::Dynamic* dynamic_of(const router::ResourceDef& def) {
    return std::get_if<router::PatternType::Dynamic>(&def.pattern_type.value);
}

// Builds the object by hand in a fixed key order; every text from the pattern goes through
// json_string, so quotes and backslashes in it cannot break the line.
std::string json_line(const std::string& pattern, bool prefix, const Built& built) {
    std::string out = "{\"pattern\":" + json_string(pattern);
    out += prefix ? ",\"prefix\":true" : ",\"prefix\":false";
    // A refused pattern has only the keys pattern, prefix and panic; the other keys, warnings
    // among them, are left out.
    if (!built.def) return out + ",\"panic\":" + json_string(built.panic) + "}";
    const auto* dynamic = dynamic_of(*built.def);
    out += dynamic ? ",\"type\":\"dynamic\"" : ",\"type\":\"static\"";
    out += ",\"segments\":[";
    // Each segment is a pair of kind and text: a literal `/user/` becomes ["literal","/user/"].
    // Every kind other than Literal is written as param.
    for (std::size_t i = 0; i < built.def->segments.size(); ++i) {
        const auto& segment = built.def->segments[i];
        out += i > 0 ? "," : "";
        out +=
            segment.kind == router::PatternSegment::Kind::Literal ? "[\"literal\"," : "[\"param\",";
        out += json_string(segment.text) + "]";
    }
    // A static pattern keeps the same keys as a dynamic one, with null for the expression and an
    // empty list of names.
    out += "],\"regex\":" + (dynamic ? json_string(dynamic->regex.as_str()) : std::string("null"));
    out += ",\"names\":" + json_string_array(dynamic ? dynamic->names : std::vector<std::string>{});
    out += ",\"warnings\":[";
    for (std::size_t i = 0; i < built.warnings.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(number_of(built.warnings[i]));
    }
    return out + "]}";
}

// Labels are padded so that values start in the same column. The segments and names labels are one
// space shorter, because each of their values brings its own leading space.
std::string readable(const std::string& pattern, bool prefix, const Built& built) {
    std::string out = "pattern " + json_string(pattern) + (prefix ? " (prefix)\n" : "\n");
    // Layout::Kept is passed for the panic message but not for the expression and names below,
    // which are printed within a single line.
    if (!built.def) return out + "  panic     " + terminal_safe(built.panic, Layout::Kept) + "\n";
    const auto* dynamic = dynamic_of(*built.def);
    out += dynamic ? "  type      dynamic\n" : "  type      static\n";
    out += "  segments ";
    // json_string puts quotes around each segment, so spaces at its ends or an empty text stay
    // visible.
    for (const auto& segment : built.def->segments) {
        const bool literal = segment.kind == router::PatternSegment::Kind::Literal;
        out += (literal ? " literal " : " param ") + json_string(segment.text);
    }
    out += built.def->segments.empty() ? " (none)\n" : "\n";
    out += "  regex     " +
           (dynamic ? terminal_safe(dynamic->regex.as_str()) : "(none, static text)") + "\n";
    out += "  names    ";
    // Covers both a static pattern and a dynamic one without names; in the second case the loop
    // below adds nothing.
    if (!dynamic || dynamic->names.empty()) out += " (none)";
    if (dynamic) {
        for (const auto& name : dynamic->names)
            out += " " + terminal_safe(name);
    }
    out += "\n";
    for (const auto warning : built.warnings) {
        out += "  warning " + std::to_string(number_of(warning)) + " " +
               std::string(router::warning_message(warning)) + "\n";
    }
    return out;
}

}  // namespace

// Gathers all patterns before the first is built, so an unreadable file or an operand that is not
// UTF-8 ends the command with status 2 and no results. After that each pattern is built, printed
// and forgotten, and only refused is carried along.
int run_pattern(Args args) {
    auto parsed = parse_pattern_options(args);
    if (!parsed) return usage_error("pattern", kUsage, parsed.error());
    const PatternOptions& options = parsed.value();
    if (options.help) return print_help(kUsage);
    auto patterns = gather_operands(options.patterns, options.from, "pattern");
    if (!patterns) {
        print_error(patterns.error());
        return 2;
    }
    Output out;
    bool refused = false;
    for (std::size_t i = 0; i < patterns->size(); ++i) {
        const std::string& pattern = (*patterns)[i];
        // The blank line goes between readable blocks, so none comes before the first. JSON output
        // has none, which keeps it at one object per line.
        if (!options.json && i > 0) out.write("\n");
        const Built built = build(pattern, options.prefix);
        // Once set, refused stays set, whatever later patterns give.
        refused = refused || !built.def;
        out.write(options.json ? json_line(pattern, options.prefix, built) + "\n"
                               : readable(pattern, options.prefix, built));
    }
    // Checked before the --check result, so output that could not be written gives 2 even when a
    // pattern was also refused.
    if (const std::string reason = out.finish(); !reason.empty()) {
        print_error(write_failure(reason));
        return 2;
    }
    // Without --check, refused patterns still end in status 0.
    return options.check && refused ? 1 : 0;
}

}  // namespace tarvo::cli
