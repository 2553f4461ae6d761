// The lexer and the printer: whatever lexes prints, both ways, to text that
// lexes back to the same trees.
#include "fuzz_check.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/print_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    std::string_view text = fuzz::as_text(data, size);
    auto tokens = syntax::lex_at(text.substr(syntax::file_start(text)), syntax::Span{});
    if (!tokens) return 0;
    for (const std::string& printed :
         {syntax::to_source(*tokens), syntax::to_compact_source(*tokens)}) {
        auto again = syntax::lex_at(printed, syntax::Span{});
        if (!again) fuzz::fail("printed text lexes", printed + "\n" + again.error().message);
        if (auto diff = syntax::printed_difference(*tokens, *again))
            fuzz::fail("printed text lexes to the same trees", printed + "\n" + *diff);
    }
    return 0;
}
