// One macro call through the C interface, as the compiler bridge makes it:
// both streams in wire form with every input tree numbered as the Rust side
// numbers it, the core's expansion, and the answer in wire form. The
// handler is the one the whole-compiler benchmark expands ten thousand times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo_bridge.h"
#include "wire.hpp"

namespace {

using tarvo::syntax::TokenStream;
using Bytes = std::vector<std::uint8_t>;

// Gives every tree span indices of its own, in the Rust side's order: a
// group its whole, open and close spans before its contents.
void number(TokenStream& stream, std::uint32_t& next) {
    for (auto& tree : stream) {
        if (auto* g = tree.group()) {
            g->span = {next++};
            g->span_open = {next++};
            g->span_close = {next++};
            number(g->stream, next);
        } else {
            tree.set_span({next++});
        }
    }
}

struct Call {
    std::uint32_t entry = 0;
    Bytes args;
    Bytes item;
};

// The call cut out of source text that starts with `#[get(...)]`.
Call prepare(const std::string& source) {
    tarvo::syntax::SourceMap map;
    auto file = map.add_file("bench.rs", source);
    auto lexed = tarvo::syntax::lex_file(map, file);
    if (!lexed) throw std::runtime_error(lexed.error().message);
    const TokenStream& t = *lexed;
    TokenStream args = t[1].group()->stream[1].group()->stream;
    TokenStream item;
    for (std::size_t i = 2; i < t.size(); ++i)
        item.push(t[i]);
    std::uint32_t next = 1;
    number(args, next);
    number(item, next);
    Call call;
    call.entry = 2;  // get
    tarvo::bridge::write_stream(args, nullptr, call.args);
    tarvo::bridge::write_stream(item, nullptr, call.item);
    return call;
}

void run(benchmark::State& state, const std::string& source) {
    const Call call = prepare(source);
    for (auto _ : state) {
        tarvo_bridge_result r = tarvo_bridge_expand(
            call.entry, 0, call.args.data(), call.args.size(), call.item.data(), call.item.size());
        if (r.status != TARVO_BRIDGE_TOKENS) {
            state.SkipWithError("the call panicked");
            tarvo_bridge_free(&r);
            break;
        }
        benchmark::DoNotOptimize(r.data);
        tarvo_bridge_free(&r);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("calls");
}

// What the compiler benchmark's crate holds ten thousand times.
const char* const kBenchHandler = R"rs(#[get("/h1")]
pub async fn h1() -> HttpResponse {
    HttpResponse::Ok().finish()
}
)rs";

const char* const kDynamicHandler = R"rs(#[get("/users/{id}/posts/{post}", name = "post")]
/// Shows one post.
async fn show_post(path: web::Path<(u32, u32)>, db: web::Data<Pool>) -> impl Responder {
    let (user, post) = path.into_inner();
    HttpResponse::Ok().json(db.post(user, post).await)
}
)rs";

void BM_BenchHandler(benchmark::State& state) {
    run(state, kBenchHandler);
}
void BM_DynamicPathHandler(benchmark::State& state) {
    run(state, kDynamicHandler);
}

BENCHMARK(BM_BenchHandler);
BENCHMARK(BM_DynamicPathHandler);

}  // namespace

BENCHMARK_MAIN();
