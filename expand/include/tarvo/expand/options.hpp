// Command-line options of `expand` and `routes` (read in command_line.hpp).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/expand/edition.hpp"

namespace tarvo::cli {

enum class ErrorFormat { Human, Json };
enum class ColourChoice { Auto, Always, Never };

struct CommonOptions {
    std::vector<std::string> paths;
    ErrorFormat error_format = ErrorFormat::Human;
    ColourChoice colour = ColourChoice::Auto;
    Edition edition = Edition::E2021;
    bool help = false;
};

struct ExpandOptions {
    CommonOptions common;
    std::optional<std::string> out_dir;
    bool rustfmt = false;
};

// A request for `routes --match`.
struct RequestToMatch {
    std::string method;
    std::string path;
};

struct RoutesOptions {
    CommonOptions common;
    bool json = false;
    std::optional<RequestToMatch> match;
};

// Whether diagnostics on standard error get colours: asked for, or standard
// error is a terminal and NO_COLOR is not set.
bool use_colour(ColourChoice choice);

}  // namespace tarvo::cli
