// Links the installed bridge and codegen libraries and checks that the C
// interface and the C++ headers describe the same core.
#include <cstdio>
#include <cstring>

#include "tarvo/codegen/lib.hpp"
#include "tarvo_bridge.h"

int main() {
    if (std::strcmp(tarvo_bridge_core_version(), TARVO_CODEGEN_VERSION) != 0) {
        std::printf("core version %s, header %s\n", tarvo_bridge_core_version(),
                    TARVO_CODEGEN_VERSION);
        return 1;
    }
    if (tarvo_bridge_entry_count() != tarvo::codegen::macro_table().size()) {
        std::printf("the C table and the C++ table differ\n");
        return 1;
    }
    std::printf("installed core %s with %zu macros\n", tarvo_bridge_core_version(),
                tarvo_bridge_entry_count());
    return 0;
}
