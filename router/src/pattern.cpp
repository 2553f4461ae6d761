/*
 * Copies a caller's string into a single pattern or a vector of strings into a list, and defines
 * the special members of the value that holds either.
 */
#include "tarvo/router/pattern.hpp"

namespace tarvo::router {

Patterns IntoPatterns<std::string>::patterns(const std::string& path) {
    return {Patterns::Single{path}};
}

Patterns IntoPatterns<std::vector<std::string>>::patterns(const std::vector<std::string>& paths) {
    return {Patterns::List{paths}};
}

Patterns::Patterns() = default;
Patterns::Patterns(Single single) : value(std::move(single)) {}
Patterns::Patterns(List list) : value(std::move(list)) {}
Patterns::Patterns(const Patterns& other) = default;
Patterns::Patterns(Patterns&& other) noexcept = default;
// The copy is finished before the target changes, so a failed allocation leaves the old patterns
// in place.
Patterns& Patterns::operator=(const Patterns& other) {
    if (this != &other) *this = Patterns(other);
    return *this;
}
Patterns& Patterns::operator=(Patterns&& other) noexcept = default;
Patterns::~Patterns() = default;

}  // namespace tarvo::router
