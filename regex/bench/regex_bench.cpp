// Compile time per expression over the reference expressions, and search
// throughput on route-like expressions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "jsonl.hpp"
#include "tarvo/regex/regex.hpp"

namespace {

using tarvo::regex::Regex;

const std::vector<std::string>& engine_expressions() {
    static const std::vector<std::string> expressions = [] {
        std::vector<std::string> out;
        for (const auto& line :
             tarvo::testing::jsonl::read_file(TARVO_REGEX_BENCH_DATA "/engine.jsonl")) {
            out.push_back(line.value["regex"].string);
        }
        return out;
    }();
    return expressions;
}

// Every expression of engine.jsonl, accepted or refused; items/s is
// expressions compiled per second.
void BM_CompileEngineExpressions(benchmark::State& state) {
    const auto& expressions = engine_expressions();
    for (auto _ : state) {
        for (const std::string& e : expressions)
            benchmark::DoNotOptimize(Regex::compile(e));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(expressions.size()));
}
BENCHMARK(BM_CompileEngineExpressions)->Unit(benchmark::kMillisecond);

// The expression a route such as "/user/{id}/files/{tail}*" builds.
constexpr const char* kRoute = "((?s-m)^/user/(?P<id>[^/]+)/files/(?P<tail>.*))";
constexpr const char* kRouteWithCustom =
    "((?s-m)^/api/v(?P<version>\\d+)/(?P<name>[a-zA-Z0-9_-]+)/(?P<rest>[^/]+))$";

void BM_CompileRouteExpression(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Regex::compile(kRouteWithCustom));
}
BENCHMARK(BM_CompileRouteExpression);

std::string long_path(std::size_t bytes) {
    std::string path = "/user/42/files/";
    while (path.size() < bytes)
        path += "dir-name_01/";
    return path;
}

// Captures of the tail route over a long path: MB/s of haystack.
void BM_CapturesRoute(benchmark::State& state) {
    const Regex re = Regex::compile(kRoute).value();
    const std::string path = long_path(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(re.captures(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
}
BENCHMARK(BM_CapturesRoute)->Arg(64)->Arg(4096)->Arg(65536);

// A whole-path route with custom segments, on a matching short path.
void BM_CapturesRouteWithCustom(benchmark::State& state) {
    const Regex re = Regex::compile(kRouteWithCustom).value();
    const std::string path = "/api/v2/some_resource-name/item-12345";
    for (auto _ : state)
        benchmark::DoNotOptimize(re.captures(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(path.size()));
}
BENCHMARK(BM_CapturesRouteWithCustom);

// An unanchored search that only matches at the very end: every position
// starts a thread.
void BM_IsMatchUnanchored(benchmark::State& state) {
    const Regex re = Regex::compile("(?P<id>[0-9]+)/(?P<name>[a-z]+)\\.json").value();
    std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    text += "/42/item.json";
    for (auto _ : state)
        benchmark::DoNotOptimize(re.is_match(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_IsMatchUnanchored)->Arg(65536);

}  // namespace
