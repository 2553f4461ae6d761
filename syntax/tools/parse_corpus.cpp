// tarvo_parse_corpus FILE...: the parser's round-trip check on every file
// named (see roundtrip_check.hpp). Prints one line per failing file and a
// summary; exits 1 when any file that lexes fails the check.
#include <fstream>
#include <iostream>
#include <sstream>

#include "roundtrip_check.hpp"

int main(int argc, char** argv) {
    using namespace tarvo::syntax;
    std::size_t files = 0, unlexed = 0, failed = 0, functions = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++files;
        auto outcome = roundtrip::check_source(argv[i], text.str());
        functions += outcome.functions;
        if (!outcome.lexed) {
            ++unlexed;
        } else if (outcome.failure) {
            ++failed;
            std::cout << argv[i] << ": " << *outcome.failure << "\n";
        }
    }
    std::cout << files << " files, " << unlexed << " not lexed, " << failed << " failed, "
              << functions << " functions round-tripped\n";
    return failed == 0 ? 0 : 1;
}
