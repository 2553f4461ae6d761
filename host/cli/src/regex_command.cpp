#include <cstdio>

#include "commands.hpp"

namespace tarvo::cli {

int run_regex(Args) {
    std::fputs("tarvo-codegen regex: not built yet\n", stderr);
    return 2;
}

}  // namespace tarvo::cli
