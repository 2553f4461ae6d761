// tarvo_parse_corpus FILE... | tarvo_parse_corpus --list < PATHS: the
// parser's round-trip check on every file named (see roundtrip_check.hpp),
// the paths given as arguments or one per line on standard input. Prints one
// line per failing file and a summary; exits 1 when any file that lexes
// fails the check.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "roundtrip_check.hpp"

int main(int argc, char** argv) {
    using namespace tarvo::syntax;
    std::vector<std::string> paths(argv + 1, argv + argc);
    if (paths.size() == 1 && paths[0] == "--list") {
        paths.clear();
        for (std::string line; std::getline(std::cin, line);)
            if (!line.empty()) paths.push_back(line);
    }
    std::size_t files = 0, unlexed = 0, failed = 0, functions = 0;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        ++files;
        auto outcome = roundtrip::check_source(path, text.str());
        functions += outcome.functions;
        if (!outcome.lexed) {
            ++unlexed;
        } else if (outcome.failure) {
            ++failed;
            std::cout << path << ": " << *outcome.failure << "\n";
        }
    }
    std::cout << files << " files, " << unlexed << " not lexed, " << failed << " failed, "
              << functions << " functions round-tripped\n";
    return failed == 0 ? 0 : 1;
}
