// The library's names, as the hosts and the expansions look them up.
#include "tarvo/codegen/lib.hpp"

namespace tarvo::codegen {

// Plain loops over the short tables: <algorithm> would cost every unit that
// this file is compiled with more than it saves here.
bool is_method_attribute_name(std::string_view name) {
    for (std::string_view n : kMethodAttributeNames)
        if (n == name) return true;
    return false;
}

bool is_scoped_route_name(std::string_view name) {
    return is_method_attribute_name(name) || name == "route" || name == "ROUTE";
}

bool is_library_crate(std::string_view name) {
    for (std::string_view n : kLibraryCrates)
        if (n == name) return true;
    return false;
}

}  // namespace tarvo::codegen
