// The round trip on committed sample files: each parses as a file of items
// and prints back to an identical token stream, and so does every function
// item parsed on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../tools/roundtrip_check.hpp"

namespace tarvo::syntax {
namespace {

std::vector<std::filesystem::path> sample_files() {
    std::vector<std::filesystem::path> files;
    // The layer's test data lives beside the tests, in tests/data.
    std::filesystem::path data = std::filesystem::path(TARVO_TEST_DATA).parent_path() / "tests" / "data";
    for (const char* dir : {"parse", "corpus"}) {
        std::filesystem::path root = data / dir;
        if (!std::filesystem::exists(root)) continue;
        for (const auto& e : std::filesystem::directory_iterator(root))
            if (e.path().extension() == ".rs") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(RoundTrip, SampleFiles) {
    auto files = sample_files();
    ASSERT_FALSE(files.empty());
    std::size_t functions = 0;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto outcome = roundtrip::check_source(path.string(), text.str());
        if (!outcome.lexed) continue;  // a lexer test file of invalid input
        EXPECT_FALSE(outcome.failure) << path << ": " << *outcome.failure;
        functions += outcome.functions;
    }
    EXPECT_GT(functions, 0u);
}

}  // namespace
}  // namespace tarvo::syntax
