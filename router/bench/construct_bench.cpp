// Building resource definitions from the route patterns of the reference
// data: what a route attribute pays to validate its path.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "tarvo/router/resource.hpp"
#include "tarvo/support/panic.hpp"

namespace {

// The "pattern" value of every line, read without a JSON library: the
// value is the first string of the line and ends at the first unescaped quote.
std::vector<std::string> read_patterns() {
    std::ifstream in(TARVO_BENCH_DATA "/patterns.jsonl");
    std::vector<std::string> patterns;
    const std::string key = "{\"pattern\":\"";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key)) continue;
        std::string value;
        for (std::size_t i = key.size(); i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        patterns.push_back(std::move(value));
    }
    return patterns;
}

bool accepted(const std::string& pattern) {
    try {
        (void)tarvo::router::ResourceDef::make(pattern);
        return true;
    } catch (const tarvo::Panic&) {
        return false;
    }
}

void construct_each(benchmark::State& state, const std::vector<std::string>& patterns) {
    for (auto _ : state) {
        for (const auto& pattern : patterns) {
            try {
                benchmark::DoNotOptimize(tarvo::router::ResourceDef::make(pattern));
            } catch (const tarvo::Panic& p) {
                benchmark::DoNotOptimize(p.message().size());
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(patterns.size()));
}

void BM_ConstructEveryPattern(benchmark::State& state) {
    static const auto patterns = read_patterns();
    construct_each(state, patterns);
}

void BM_ConstructAcceptedPatterns(benchmark::State& state) {
    static const auto patterns = [] {
        std::vector<std::string> kept;
        for (const auto& p : read_patterns()) {
            if (accepted(p)) kept.push_back(p);
        }
        return kept;
    }();
    construct_each(state, patterns);
}

// Route paths as applications write them, for a per-attribute cost.
void BM_ConstructTypicalPatterns(benchmark::State& state) {
    static const std::vector<std::string> patterns{
        "/", "/index.html", "/user/{id}", "/user/{id}/posts/{post:\\d+}", "/static/{tail}*"};
    construct_each(state, patterns);
}

BENCHMARK(BM_ConstructEveryPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructAcceptedPatterns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructTypicalPatterns)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
