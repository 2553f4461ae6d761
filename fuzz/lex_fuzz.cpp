// The lexer and the printer: whatever lexes prints, both ways, to text that
// lexes back to the same trees; a file lexed one top-level tree at a time
// gives the trees and the first error of the file lexed whole.
#include "fuzz_check.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/dump.hpp"
#include "tarvo/tokens/print_check.hpp"
#include "tarvo/tokens/source_map.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    std::string_view text = fuzz::as_text(data, size);
    {
        syntax::SourceMap map;
        const syntax::FileId file = map.add_file("f.rs", std::string(text));
        auto whole = syntax::lex_file(map, file);
        syntax::FileLexer lexer(map, file);
        syntax::TokenStream trees;
        while (lexer.next(trees)) {
        }
        if (whole.ok() == lexer.error().has_value())
            fuzz::fail("tree by tree lexes as the whole file", std::string(text));
        if (!whole && !(whole.error() == *lexer.error()))
            fuzz::fail("tree by tree fails as the whole file", whole.error().message);
        if (whole && syntax::dump_tokens(*whole, map) != syntax::dump_tokens(trees, map))
            fuzz::fail("tree by tree gives the trees of the whole file", std::string(text));
    }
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
