// Whole-file expansion as `expand` does it: no crash on any file, and the
// printed expansion lexes back to the expanded trees. The expansion puts
// items on lines of their own, so a `;` that touched the next item's first
// mark in the file comes back alone; a `;` joins no other mark in the
// language, so its spacing is not compared.
#include "fuzz_check.hpp"
#include "tarvo/expand/expander.hpp"
#include "tarvo/expand/print_items.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/print_check.hpp"

namespace {

void semicolons_alone(tarvo::syntax::TokenStream& s) {
    for (auto& t : s) {
        if (auto* p = t.punct(); p && p->ch == ';') p->spacing = tarvo::syntax::Spacing::Alone;
        if (auto* g = t.group()) semicolons_alone(g->stream);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    syntax::SourceMap map;
    syntax::FileId file = map.add_file("fuzz.rs", std::string(fuzz::as_text(data, size)));
    cli::FileExpansion result = cli::expand_file(map, file);
    if (!result.read) return 0;
    std::string printed = cli::print_file(map, result.layout);
    auto again = syntax::lex_at(std::string_view(printed).substr(syntax::file_start(printed)),
                                syntax::Span{});
    if (!again) fuzz::fail("the printed expansion lexes", printed + "\n" + again.error().message);
    semicolons_alone(result.tokens);
    semicolons_alone(*again);
    if (auto diff = syntax::printed_difference(result.tokens, *again))
        fuzz::fail("the printed expansion lexes to the expanded trees", printed + "\n" + *diff);
    return 0;
}
