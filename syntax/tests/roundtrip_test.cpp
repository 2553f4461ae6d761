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
    std::filesystem::path data = TARVO_TEST_DATA;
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

namespace tarvo::syntax {
namespace {

// Removes the tree at `index` (depth-first numbering) from `s`; returns
// whether it was found, counting trees in `seen`.
bool remove_nth(TokenStream& s, std::size_t index, std::size_t& seen) {
    auto& trees = s.trees();
    for (std::size_t i = 0; i < trees.size(); ++i) {
        if (seen++ == index) {
            trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
        if (Group* g = trees[i].group())
            if (remove_nth(g->stream, index, seen)) return true;
    }
    return false;
}

// Every stream that lacks one token of the sample parses or fails with an
// error, and whatever parses prints back as it came in.
TEST(RoundTrip, SampleWithAnyOneTokenRemoved) {
    std::filesystem::path path = std::filesystem::path(TARVO_TEST_DATA) / "parse" / "items.rs";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << path;
    SourceMap map;
    FileId file = map.add_file("items.rs", text.str());
    auto tokens = lex_file(map, file);
    ASSERT_TRUE(tokens);
    Span call_site = map.make_span(file, 0, 0);
    std::size_t failures = 0;
    for (std::size_t k = 0;; ++k) {
        TokenStream damaged = tokens.value();
        std::size_t seen = 0;
        if (!remove_nth(damaged, k, seen)) break;
        auto parsed = parse_all<File>(damaged, call_site);
        if (!parsed) {
            ++failures;
            EXPECT_FALSE(parsed.error().messages().front().text.empty());
            continue;
        }
        EXPECT_EQ(tokens_of(parsed.value()), damaged) << "without token " << k;
    }
    EXPECT_GT(failures, 0u);
}

}  // namespace
}  // namespace tarvo::syntax
