// tarvo-codegen pattern: builds a resource definition from each route path
// pattern and shows what the route attributes would see: its segments,
// expression and warnings, or the panic that would stop the build.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "json_text.hpp"
#include "tarvo/router/resource.hpp"
#include "tarvo/support/log.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kUsage =
    "usage: tarvo-codegen pattern [--prefix] [--json] [--] PATTERN...\n"
    "\n"
    "Builds a resource definition from each route path pattern and prints its\n"
    "type, segments, regular expression, group names and warnings, or the panic\n"
    "message that refuses it.\n"
    "\n"
    "options:\n"
    "  --prefix   build prefix definitions (match a leading part of a path)\n"
    "  --json     one JSON object per pattern, one per line\n"
    "  --         treat every later argument as a pattern\n"
    "  --help     show this help\n"
    "\n"
    "examples:\n"
    "  tarvo-codegen pattern '/user/{id}' '/files/{tail}*'\n"
    "  tarvo-codegen pattern --prefix --json '/api/{version:v[0-9]+}'\n"
    "\n"
    "Exit status: 0 when every pattern was processed, whatever its verdict;\n"
    "2 for bad usage.\n";

struct Options {
    bool prefix = false;
    bool json = false;
    std::vector<std::string> patterns;
};

// Nothing when the arguments are bad (reported) or help was asked for.
// Only arguments that begin with "--" are options, so that a pattern may
// begin with a single "-".
std::optional<Options> parse_options(Args args, int& status) {
    Options options;
    bool operands_only = false;
    for (const auto& arg : args) {
        if (operands_only || (!arg.starts_with("--") && arg != "-h")) {
            options.patterns.push_back(arg);
        } else if (arg == "--") {
            operands_only = true;
        } else if (arg == "--prefix") {
            options.prefix = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            status = 0;
            return std::nullopt;
        } else {
            std::fprintf(stderr, "tarvo-codegen pattern: unknown option '%s'\n\n%s", arg.c_str(),
                         kUsage);
            status = 2;
            return std::nullopt;
        }
    }
    if (options.patterns.empty()) {
        std::fprintf(stderr, "tarvo-codegen pattern: no pattern given\n\n%s", kUsage);
        status = 2;
        return std::nullopt;
    }
    return options;
}

struct Built {
    std::optional<router::ResourceDef> def;
    std::string panic;
    std::vector<int> warnings;  // 1 and 2 for the two known warnings
};

Built build(const std::string& pattern, bool prefix) {
    Built built;
    log::ScopedSink sink([&](const log::Record& record) {
        if (record.target != router::kLogTarget) return;
        if (record.message == router::kPrefixTailWarning) built.warnings.push_back(1);
        if (record.message == router::kUnnamedTailWarning) built.warnings.push_back(2);
    });
    try {
        built.def = router::ResourceDef::construct(pattern, prefix);
    } catch (const Panic& p) {
        built.panic = p.message();
    }
    return built;
}

const router::PatternType::Dynamic* dynamic_of(const router::ResourceDef& def) {
    return std::get_if<router::PatternType::Dynamic>(&def.pattern_type.value);
}

std::string json_line(const std::string& pattern, bool prefix, const Built& built) {
    std::string out = "{\"pattern\":" + json_string(pattern);
    out += prefix ? ",\"prefix\":true" : ",\"prefix\":false";
    if (!built.def) return out + ",\"panic\":" + json_string(built.panic) + "}";
    const auto* dynamic = dynamic_of(*built.def);
    out += dynamic ? ",\"type\":\"dynamic\"" : ",\"type\":\"static\"";
    out += ",\"segments\":[";
    for (std::size_t i = 0; i < built.def->segments.size(); ++i) {
        const auto& segment = built.def->segments[i];
        out += i > 0 ? "," : "";
        out +=
            segment.kind == router::PatternSegment::Kind::Literal ? "[\"literal\"," : "[\"param\",";
        out += json_string(segment.text) + "]";
    }
    out += "],\"regex\":" + (dynamic ? json_string(dynamic->regex.as_str()) : std::string("null"));
    out += ",\"names\":" + json_string_array(dynamic ? dynamic->names : std::vector<std::string>{});
    out += ",\"warnings\":[";
    for (std::size_t i = 0; i < built.warnings.size(); ++i) {
        out += (i > 0 ? "," : "") + std::to_string(built.warnings[i]);
    }
    return out + "]}";
}

std::string readable(const std::string& pattern, bool prefix, const Built& built) {
    std::string out = "pattern " + json_string(pattern) + (prefix ? " (prefix)\n" : "\n");
    if (!built.def) return out + "  panic     " + built.panic + "\n";
    const auto* dynamic = dynamic_of(*built.def);
    out += dynamic ? "  type      dynamic\n" : "  type      static\n";
    out += "  segments ";
    for (const auto& segment : built.def->segments) {
        const bool literal = segment.kind == router::PatternSegment::Kind::Literal;
        out += (literal ? " literal " : " param ") + json_string(segment.text);
    }
    out += built.def->segments.empty() ? " (none)\n" : "\n";
    out += "  regex     " + (dynamic ? dynamic->regex.as_str() : "(none, static text)") + "\n";
    out += "  names    ";
    if (!dynamic || dynamic->names.empty()) out += " (none)";
    if (dynamic) {
        for (const auto& name : dynamic->names)
            out += " " + name;
    }
    out += "\n";
    for (const int warning : built.warnings) {
        const auto text = warning == 1 ? router::kPrefixTailWarning : router::kUnnamedTailWarning;
        out += "  warning " + std::to_string(warning) + " " + std::string(text) + "\n";
    }
    return out;
}

}  // namespace

int run_pattern(Args args) {
    int status = 0;
    const auto options = parse_options(args, status);
    if (!options) return status;
    for (const auto& pattern : options->patterns) {
        if (!options->json && &pattern != &options->patterns.front()) std::fputs("\n", stdout);
        const Built built = build(pattern, options->prefix);
        const std::string text = options->json ? json_line(pattern, options->prefix, built) + "\n"
                                               : readable(pattern, options->prefix, built);
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

}  // namespace tarvo::cli
