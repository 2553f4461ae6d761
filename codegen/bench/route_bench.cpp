// Expansions per second of the route entries, from lexed token streams to
// the output stream, for a typical `#[get]` handler and for `#[routes]`
// with three stacked method attributes.
#include <benchmark/benchmark.h>

#include <string>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace {

using tarvo::syntax::TokenStream;

// The macro call cut out of source text that starts with the attribute.
struct Call {
    tarvo::syntax::SourceMap map;
    std::string entry;
    TokenStream args;
    TokenStream item;
    tarvo::syntax::Span call_site;
};

// Runs once before the timed loop, so lexing and splitting the source stay out of the measurement;
// a source that fails to lex throws.
void prepare(Call& call, const std::string& source) {
    auto file = call.map.add_file("bench.rs", source);
    auto lexed = tarvo::syntax::lex_file(call.map, file);
    if (!lexed) throw std::runtime_error(lexed.error().message);
    const TokenStream& t = *lexed;
    // Token 0 is the "#" and token 1 the bracket group, so for kGet `attr[0]` is `get` and
    // `attr[1]` the parenthesised arguments.
    const TokenStream& attr = t[1].group()->stream;
    call.entry = attr[0].ident()->text;
    // A bare `#[routes]` has a single token in its brackets, which leaves `args` empty.
    if (attr.size() > 1) call.args = attr[1].group()->stream;
    // Starts after the first attribute only: the three method attributes in kRoutes stay in the
    // item, where `routes` looks for them.
    for (std::size_t i = 2; i < t.size(); ++i)
        call.item.push(t[i]);
    call.call_site = call.map.join(t[0].span(), t[1].span());
}

void run(benchmark::State& state, const std::string& source) {
    Call call;
    prepare(call, source);
    for (auto _ : state) {
        // The streams are passed as copies because every iteration needs them again, so copying
        // counts towards the measured time.
        auto out = tarvo::codegen::expand(call.entry, call.args, call.item, call.call_site);
        // Fails only for a panic message; ordinary expansion errors come back as compile-error
        // tokens with `ok()` still true.
        if (!out.ok()) {
            state.SkipWithError(out.panic_message.c_str());
            break;
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("expansions");
}

// The text must begin with the attribute itself, since `prepare` finds it by position.
const char* const kGet = R"rs(#[get("/users/{id}", name = "user")]
/// Shows one user.
async fn show_user(id: web::Path<u32>, db: web::Data<Pool>) -> impl Responder {
    let user = db.find(id.into_inner()).await;
    HttpResponse::Ok().json(user)
}
)rs";

const char* const kRoutes = R"rs(#[routes]
#[get("/items")]
#[post("/items", guard = "auth::is_writer", wrap = "Logger::default()")]
#[put("/items/{id}")]
/// Lists, adds or replaces items.
async fn items(req: HttpRequest, body: web::Bytes) -> Result<HttpResponse, Error> {
    let n = body.len();
    Ok(HttpResponse::Ok().body(format!("{} {}", req.path(), n)))
}
)rs";

void BM_GetHandler(benchmark::State& state) {
    run(state, kGet);
}
void BM_RoutesThreeMethods(benchmark::State& state) {
    run(state, kRoutes);
}

BENCHMARK(BM_GetHandler);
BENCHMARK(BM_RoutesThreeMethods);

}  // namespace

BENCHMARK_MAIN();
