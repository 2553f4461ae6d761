// The library's names, as the hosts and the expansions look them up.
#include <algorithm>

#include "tarvo/codegen/lib.hpp"

namespace tarvo::codegen {

bool is_method_attribute_name(std::string_view name) {
    return std::find(kMethodAttributeNames.begin(), kMethodAttributeNames.end(), name) !=
           kMethodAttributeNames.end();
}

bool is_scoped_route_name(std::string_view name) {
    return is_method_attribute_name(name) || name == "route" || name == "ROUTE";
}

bool is_library_crate(std::string_view name) {
    return std::find(kLibraryCrates.begin(), kLibraryCrates.end(), name) != kLibraryCrates.end();
}

}  // namespace tarvo::codegen
