// Lexer throughput on real Rust: the files of the corpus sample, lexed one by
// one and over again until about 100 MB have gone through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarvo::syntax;

constexpr std::size_t kTarget = 100u << 20;

const std::vector<std::string>& files() {
    static const std::vector<std::string> all = [] {
        std::vector<fs::path> paths;
        for (const auto& e : fs::directory_iterator(TARVO_SYNTAX_CORPUS))
            if (e.path().extension() == ".rs") paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const auto& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::ostringstream buf;
            buf << in.rdbuf();
            texts.push_back(buf.str());
        }
        return texts;
    }();
    return all;
}

// Lexes the sample round after round until kTarget bytes; returns the bytes.
template <typename LexOne>
std::size_t lex_rounds(benchmark::State& state, LexOne lex_one) {
    std::size_t bytes = 0;
    while (bytes < kTarget) {
        for (const auto& text : files()) {
            if (!lex_one(text)) {
                state.SkipWithError("a sample file does not lex");
                return bytes;
            }
            bytes += text.size();
        }
    }
    return bytes;
}

// The lexer alone: spans are numbered, not recorded.
void BM_Lex(benchmark::State& state) {
    if (files().empty()) {
        state.SkipWithError("no corpus sample");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += lex_rounds(state, [](const std::string& text) {
            std::uint32_t next = 0;
            auto tokens = lex(text, [&](std::uint32_t, std::uint32_t) { return Span{++next}; });
            benchmark::DoNotOptimize(tokens);
            return tokens.ok();
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond);

// As the standalone host does it: every span recorded in a source map.
void BM_LexFile(benchmark::State& state) {
    if (files().empty()) {
        state.SkipWithError("no corpus sample");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes += lex_rounds(state, [](const std::string& text) {
            SourceMap map;
            FileId file = map.add_file("sample.rs", text);
            auto tokens = lex_file(map, file);
            benchmark::DoNotOptimize(tokens);
            return tokens.ok();
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LexFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
