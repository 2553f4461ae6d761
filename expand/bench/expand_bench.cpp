// Throughput of `tarvo-codegen expand` on a generated application with
// 10,000 handlers: every method attribute, `route` with several methods,
// stacked `routes`, handlers inside `scope` modules, guards and wrappers.
#include <benchmark/benchmark.h>

#include <string>

#include "tarvo/expand/expander.hpp"
#include "tarvo/expand/print_items.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace {

// Builds one large Rust source text in memory and times how fast the expander gets through it,
// first alone and then with printing. The text is made once per benchmark, before the timed loop,
// so string building is not measured. At well over a megabyte it exceeds kWholeFileBytes, so
// expand_file takes its run-by-run path; as no flush is passed, the result still holds the tokens
// and layout of the whole file.
constexpr int kHandlers = 10000;

std::string handler(int i) {
    static constexpr const char* kMethods[] = {"get", "post", "put", "delete", "patch"};
    const std::string n = std::to_string(i);
    std::string attrs;
    switch (i % 4) {
        case 0:
            // The cycles of 4 and 5 share no factor, so this case reaches all five methods: i = 0,
            // 4, 8, 12, 16 picks indexes 0, 4, 3, 2, 1.
            attrs = "#[" + std::string(kMethods[i % 5]) + "(\"/items/{id}/" + n + "\")]\n";
            break;
        case 1:
            attrs = "#[route(\"/r/" + n +
                    "\", method = \"GET\", method = \"HEAD\", guard = \"is_json\")]\n";
            break;
        case 2:
            attrs = "#[routes]\n#[get(\"/s/" + n + "\")]\n#[post(\"/s/" + n +
                    "\", wrap = \"Logger::default()\")]\n";
            break;
        default:
            attrs = "#[get(\"/{user}/" + n + "\", name = \"user_" + n + "\")]\n";
            break;
    }
    return "/// Handler " + n + ".\n" + attrs + "async fn handler_" + n +
           "(body: String) -> HttpResponse {\n    let _ = body.len();\n    "
           "HttpResponse::Ok().finish()\n}\n\n";
}

std::string generated_app() {
    std::string text =
        "use tarvo_web::{get, post, put, delete, patch, route, routes, scope, main, "
        "HttpResponse};\n\n";
    // Keep kHandlers a multiple of 100, or the two divisions by 10 drop handlers and the counters
    // overstate the work. Here 9,000 go to the top level and 10 modules get 100 each.
    const int in_scopes = kHandlers / 10;
    for (int i = 0; i < kHandlers - in_scopes; ++i)
        text += handler(i);
    for (int m = 0; m < 10; ++m) {
        // A Rust module does not inherit its parent's imports, so each one repeats the `use`.
        text += "#[scope(\"/api/v" + std::to_string(m) + "\")]\nmod api_" + std::to_string(m) +
                " {\n    use tarvo_web::{get, post, put, delete, patch, route, routes, "
                "HttpResponse};\n\n";
        for (int i = 0; i < in_scopes / 10; ++i)
            text += handler(kHandlers + m * 1000 + i);
        text += "}\n\n";
    }
    text += "fn is_json(_: &tarvo_web::guard::GuardContext<'_>) -> bool { true }\n\n";
    text += "#[main]\nasync fn main() -> std::io::Result<()> { Ok(()) }\n";
    return text;
}

void BM_ExpandFile(benchmark::State& state) {
    const std::string text = generated_app();
    std::size_t routes = 0;
    for (auto _ : state) {
        // A new map per pass keeps files from piling up across iterations; its setup counts
        // towards the time.
        tarvo::syntax::SourceMap map;
        const auto file = map.add_file("app.rs", text);
        const auto result = tarvo::cli::expand_file(map, file);
        routes = result.routes.size();
        benchmark::DoNotOptimize(result.tokens.size());
    }
    state.counters["handlers"] = kHandlers;
    state.counters["routes"] = static_cast<double>(routes);
    // The library multiplies this value by the iterations and divides by the time: 10 passes in 2
    // seconds give 50,000 handlers/s.
    state.counters["handlers/s"] = benchmark::Counter(
        static_cast<double>(kHandlers), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExpandFile)->Unit(benchmark::kMillisecond);

// What the command does in all: expansion and printing the output.
void BM_ExpandAndPrint(benchmark::State& state) {
    const std::string text = generated_app();
    for (auto _ : state) {
        tarvo::syntax::SourceMap map;
        const auto file = map.add_file("app.rs", text);
        const auto result = tarvo::cli::expand_file(map, file);
        benchmark::DoNotOptimize(tarvo::cli::print_file(map, result.layout).size());
    }
    state.counters["handlers/s"] = benchmark::Counter(
        static_cast<double>(kHandlers), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExpandAndPrint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
