#include "tarvo/router/pattern.hpp"

namespace tarvo::router {

Patterns IntoPatterns<std::string>::patterns(const std::string& path) {
    return {Patterns::Single{path}};
}

Patterns IntoPatterns<std::vector<std::string>>::patterns(const std::vector<std::string>& paths) {
    return {Patterns::List{paths}};
}

}  // namespace tarvo::router
