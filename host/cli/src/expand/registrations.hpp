// The resource registrations in the output of a route expansion: the
// `::tarvo_web::Resource::new("...")` chains inside the `register` body of an
// `HttpServiceFactory` implementation, read back into route records.
#pragma once

#include <string>
#include <vector>

#include "tarvo/syntax/token.hpp"

namespace tarvo::cli {

struct Registration {
    std::vector<std::string> methods;  // "GET", ..., custom ones as written; in a fixed order
    std::string path;                  // the full path, after any scope
    std::string name;                  // the resource name
    std::string handler;
    std::vector<std::string> guards;   // the paths given to fn_guard, in order
    std::vector<std::string> wrappers; // the middleware expressions, in order
};

// Every registration of every service implementation at the top level of
// `output`, in order.
std::vector<Registration> find_registrations(const syntax::TokenStream& output);

// The nine standard methods first, in their usual order, then custom ones by name.
void sort_methods(std::vector<std::string>& methods);

}  // namespace tarvo::cli
