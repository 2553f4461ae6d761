// The lexer against the Rust compiler on real files: every file of the
// sample must dump exactly as the compiler's own tokens did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/dump.hpp"

namespace tarvo::syntax {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
    // Binary mode keeps CR LF pairs as they are on disk, so byte offsets stay true. A file that
    // cannot be opened reads as an empty string, so a lost .tokens file shows up as a difference
    // in the dumps.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// The first line where the two dumps part, for a readable failure.
std::string first_difference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool more_a = static_cast<bool>(std::getline(a, la));
        bool more_b = static_cast<bool>(std::getline(b, lb));
        if (!more_a && !more_b) return "no difference";
        // The flags are compared as well as the text, because a dump that has ended can leave a
        // string equal to the other's next line, for instance when that line is empty.
        if (la != lb || more_a != more_b)
            return "dump line " + std::to_string(line) + ": compiler `" + (more_a ? la : "<end>") +
                   "`, lexer `" + (more_b ? lb : "<end>") + "`";
    }
}

std::vector<fs::path> sample_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TARVO_SYNTAX_CORPUS))
        if (entry.path().extension() == ".rs") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes failures come in the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Corpus, EveryFileLexesAsTheCompilerLexesIt) {
    auto files = sample_files();
    // Without a lower bound the loop below would pass on an empty sample.
    ASSERT_GE(files.size(), 30u) << "sample missing under " << TARVO_SYNTAX_CORPUS;
    for (const auto& path : files) {
        SourceMap map;
        FileId file = map.add_file(path.filename().string(), read(path));
        auto tokens = lex_file(map, file);
        ASSERT_TRUE(tokens) << path << ": " << tokens.error().message << " at byte "
                            << tokens.error().offset;
        std::string want = read(fs::path(path).replace_extension(".tokens"));
        std::string got = dump_tokens(*tokens, map);
        // Compared as a bool so that a failure prints one line and not two whole dumps.
        EXPECT_TRUE(got == want) << path.filename() << ": " << first_difference(want, got);
    }
}

}  // namespace
}  // namespace tarvo::syntax
