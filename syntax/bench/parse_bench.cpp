// Parser throughput on one large real Rust file: lexing is done once up
// front, each iteration parses the token stream as a file of items and
// prints it back. Reports MB/s of source text and functions per second.
//
//     tarvo_parse_bench [benchmark flags] [FILE.rs]
//
// Without a file it takes the first large source of the Debian Rust
// packages that is installed, else the committed parser sample.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/syntax/file.hpp"

namespace {

using namespace tarvo::syntax;

std::string g_path;

std::string default_file() {
    const char* candidates[] = {
        "/usr/share/cargo/registry/clap-4.0.32/src/builder/command.rs",
        "/usr/share/cargo/registry/serde_json-1.0.87/src/de.rs",
        "/usr/share/cargo/registry/regex-1.7.1/src/exec.rs",
    };
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return TARVO_PARSE_SAMPLE;
}

std::size_t count_fns(const std::vector<Item>& items) {
    std::size_t n = 0;
    for (const auto& item : items) {
        if (item.fn()) ++n;
        if (const ItemMod* m = item.mod()) n += count_fns(m->items);
        if (const ItemImpl* i = item.impl()) n += count_fns(i->items);
    }
    return n;
}

void BM_ParseFile(benchmark::State& state) {
    std::ifstream in(g_path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SourceMap map;
    FileId file = map.add_file(g_path, text.str());
    auto tokens = lex_file(map, file);
    if (!tokens) {
        state.SkipWithError("the file does not lex");
        return;
    }
    Span call_site = map.make_span(file, 0, 0);
    std::size_t fns = 0;
    for (auto _ : state) {
        auto parsed = parse_all<File>(tokens.value(), call_site);
        if (!parsed) {
            state.SkipWithError("the file does not parse");
            return;
        }
        fns = count_fns(parsed->items);
        TokenStream printed = tokens_of(parsed.value());
        benchmark::DoNotOptimize(printed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * map.text(file).size()));
    state.counters["functions"] = static_cast<double>(fns);
    state.counters["functions/s"] =
        benchmark::Counter(static_cast<double>(fns), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(g_path);
}

BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_path = argc > 1 ? argv[1] : default_file();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
