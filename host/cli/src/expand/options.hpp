// Command-line options of `expand` and `routes`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarvo/support/result.hpp"

namespace tarvo::cli {

enum class ErrorFormat { Human, Json };
enum class ColourChoice { Auto, Always, Never };

struct CommonOptions {
    std::vector<std::string> paths;
    ErrorFormat error_format = ErrorFormat::Human;
    ColourChoice colour = ColourChoice::Auto;
    bool help = false;
};

struct ExpandOptions {
    CommonOptions common;
    std::optional<std::string> out_dir;
    bool rustfmt = false;
};

struct RoutesOptions {
    CommonOptions common;
    bool json = false;
};

// A usage problem is an error text such as "unknown option `--x`".
Result<ExpandOptions, std::string> parse_expand_options(std::span<const std::string> args);
Result<RoutesOptions, std::string> parse_routes_options(std::span<const std::string> args);

// Whether diagnostics on standard error get colours: asked for, or standard
// error is a terminal and NO_COLOR is not set.
bool use_colour(ColourChoice choice);

}  // namespace tarvo::cli
