// Lexer throughput on real Rust: the corpus sample, repeated to about 100 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/syntax/lexer.hpp"
#include "tarvo/syntax/source_map.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarvo::syntax;

constexpr std::size_t kTarget = 100u << 20;

const std::string& text() {
    static const std::string all = [] {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(TARVO_SYNTAX_CORPUS))
            if (e.path().extension() == ".rs") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::string one;
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::ostringstream buf;
            buf << in.rdbuf();
            one += buf.str();
            one += '\n';  // files are balanced, so their concatenation lexes too
        }
        std::string out;
        if (one.size() <= 1) return out;
        out.reserve(kTarget + one.size());
        while (out.size() < kTarget)
            out += one;
        return out;
    }();
    return all;
}

// The lexer alone: spans are numbered, not recorded.
void BM_Lex(benchmark::State& state) {
    const std::string& t = text();
    if (t.empty()) {
        state.SkipWithError("no corpus sample");
        return;
    }
    for (auto _ : state) {
        std::uint32_t next = 0;
        auto tokens = lex(t, [&](std::uint32_t, std::uint32_t) { return Span{++next}; });
        if (!tokens) state.SkipWithError(tokens.error().message.c_str());
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_Lex)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// As the standalone host does it: every span recorded in a source map.
void BM_LexFile(benchmark::State& state) {
    const std::string& t = text();
    if (t.empty()) {
        state.SkipWithError("no corpus sample");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        SourceMap map;
        FileId file = map.add_file("corpus.rs", t);
        state.ResumeTiming();
        auto tokens = lex_file(map, file);
        if (!tokens) state.SkipWithError(tokens.error().message.c_str());
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}
BENCHMARK(BM_LexFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
