#include <cstdio>

#include "commands.hpp"

namespace tarvo::cli {

int run_routes(Args) {
    std::fputs("tarvo-codegen routes: not built yet\n", stderr);
    return 2;
}

}  // namespace tarvo::cli
