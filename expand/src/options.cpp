/*
 * Decides whether to colour: an explicit choice wins, while Auto yields to a non-empty NO_COLOR or
 * a dumb TERM and otherwise needs standard error on a terminal.
 */
#include "tarvo/expand/options.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace tarvo::cli {

bool use_colour(ColourChoice choice) {
    if (choice != ColourChoice::Auto) return choice == ColourChoice::Always;
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour && *no_colour) return false;
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term) == "dumb") return false;
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace tarvo::cli
