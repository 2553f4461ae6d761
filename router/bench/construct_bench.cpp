// Building resource definitions from the route patterns of the reference
// data: what a route attribute pays to validate its path; and routing
// request paths through a small table of definitions.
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

// Items of a NUL-separated file of the whole-process driver's data.
std::vector<std::string> read_nul_items(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> items;
    for (std::string item; std::getline(in, item, '\0');)
        items.push_back(std::move(item));
    return items;
}

// Routing request paths through a 10-route table, first match wins, with the
// matching route's parameters: items/s is paths routed per second.
void BM_MatchRouteTable(benchmark::State& state) {
    static const auto table = read_nul_items(TARVO_BENCH_DRIVER_DATA "/route-table.nul");
    static const auto paths = read_nul_items(TARVO_BENCH_DRIVER_DATA "/paths.nul");
    std::vector<tarvo::router::ResourceDef> routes;
    for (const auto& pattern : table)
        routes.push_back(tarvo::router::ResourceDef::make(pattern));
    for (auto _ : state) {
        for (const auto& path : paths) {
            for (const auto& route : routes) {
                auto params = route.match_path(path);
                if (params) {
                    benchmark::DoNotOptimize(params);
                    break;
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(paths.size()));
}

BENCHMARK(BM_ConstructEveryPattern)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructAcceptedPatterns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstructTypicalPatterns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchRouteTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
