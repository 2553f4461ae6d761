#include <cstdio>

#include "commands.hpp"

namespace tarvo::cli {

int run_pattern(Args) {
    std::fputs("tarvo-codegen pattern: not built yet\n", stderr);
    return 2;
}

}  // namespace tarvo::cli
