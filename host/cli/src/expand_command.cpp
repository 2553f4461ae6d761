#include <cstdio>

#include "commands.hpp"

namespace tarvo::cli {

int run_expand(Args) {
    std::fputs("tarvo-codegen expand: not built yet\n", stderr);
    return 2;
}

}  // namespace tarvo::cli
