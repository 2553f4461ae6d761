// Whole-file expansion as `expand` does it: no crash on any file, and the
// printed expansion lexes back to the expanded trees.
#include "expand/expander.hpp"
#include "expand/print_items.hpp"
#include "fuzz_check.hpp"
#include "tarvo/syntax/lexer.hpp"
#include "tarvo/syntax/print_check.hpp"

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
    if (auto diff = syntax::printed_difference(result.tokens, *again))
        fuzz::fail("the printed expansion lexes to the expanded trees", printed + "\n" + *diff);
    return 0;
}
