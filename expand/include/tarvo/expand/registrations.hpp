// The route records of `routes`: the registrations that a route expansion
// answered with, as the table lists them.
#pragma once

#include <string>
#include <vector>

#include "tarvo/codegen/lib.hpp"

namespace tarvo::cli {

struct Registration {
    std::vector<std::string> methods;  // "GET", ..., custom ones as written; in a fixed order
    std::string path;                  // the full path, after any scope
    std::string name;                  // the resource name
    std::string handler;
    std::vector<std::string> guards;    // the paths given to fn_guard, in order
    std::vector<std::string> wrappers;  // the middleware expressions, in order
};

// The record of one registration of an answer, its methods sorted.
Registration registration_record(const codegen::Registration& registration);

// The nine standard methods first, in their usual order, then custom ones by name.
void sort_methods(std::vector<std::string>& methods);

}  // namespace tarvo::cli
