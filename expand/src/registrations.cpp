/*
 * Turns the code generator's registration into this program's own record and puts its methods in
 * one fixed order: standard HTTP methods as codegen::kHttpMethodNames lists them, then custom ones
 * alphabetically.
 */
#include "tarvo/expand/registrations.hpp"

#include <algorithm>

namespace tarvo::cli {

Registration registration_record(const codegen::Registration& registration) {
    Registration r{registration.methods, registration.path,   registration.resource_name,
                   registration.handler, registration.guards, registration.wrappers};
    sort_methods(r.methods);
    return r;
}

void sort_methods(std::vector<std::string>& methods) {
    const auto& standard = codegen::kHttpMethodNames;
    // A custom method is not found, so its rank is standard.size(), behind every standard one.
    const auto rank = [&](const std::string& m) {
        auto it = std::find(standard.begin(), standard.end(), m);
        return static_cast<std::size_t>(it - standard.begin());
    };
    std::stable_sort(methods.begin(), methods.end(),
                     [&](const std::string& a, const std::string& b) {
                         const auto ra = rank(a), rb = rank(b);
                         return ra != rb ? ra < rb : (ra == standard.size() && a < b);
                     });
}

}  // namespace tarvo::cli
