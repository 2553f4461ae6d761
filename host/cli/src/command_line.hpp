// The options of every command, read by one argument parser so that all
// commands follow the same conventions: "--name value" and "--name=value",
// short names, "--" before operands that begin with "-", "-h"/"--help".
// A usage problem comes back as its message ("unknown edition `2019`
// (expected 2015, 2018, 2021 or 2024)"); the command prints it with its
// usage line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarvo/expand/options.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::cli {

struct PatternOptions {
    bool prefix = false;
    bool json = false;
    bool check = false;  // exit 1 when a pattern is refused
    std::vector<std::string> patterns;
    std::optional<std::string> from;  // a file of patterns, one per line ("-": standard input)
    bool help = false;
};

struct RegexOptions {
    bool json = false;
    bool check = false;  // exit 1 when an expression is refused
    std::vector<std::string> regexes;
    std::optional<std::string> from;
    // Texts to search: those after --match, then those of --match-from.
    std::optional<std::vector<std::string>> texts;
    std::optional<std::string> match_from;
    bool help = false;
};

struct TokensOptions {
    std::string path;
    Edition edition = Edition::E2021;
    bool help = false;
};

using Arguments = std::span<const std::string>;

Result<ExpandOptions, std::string> parse_expand_options(Arguments args);
Result<RoutesOptions, std::string> parse_routes_options(Arguments args);
Result<PatternOptions, std::string> parse_pattern_options(Arguments args);
Result<RegexOptions, std::string> parse_regex_options(Arguments args);
Result<TokensOptions, std::string> parse_tokens_options(Arguments args);

}  // namespace tarvo::cli
