#include <cstdio>

#include "commands.hpp"

namespace tarvo::cli {

int run_tokens(Args) {
    std::fputs("tarvo-codegen tokens: not built yet\n", stderr);
    return 2;
}

}  // namespace tarvo::cli
