// The parser: a file that parses gives back exactly the tokens it was parsed
// from, and its printed form lexes and parses to the same trees again.
#include "fuzz_check.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/tokens/print_check.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/to_tokens.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    syntax::SourceMap map;
    syntax::FileId file = map.add_file("fuzz.rs", std::string(fuzz::as_text(data, size)));
    auto tokens = syntax::lex_file(map, file);
    if (!tokens) return 0;
    syntax::Span call_site = map.make_span(file, 0, 0);
    auto parsed = syntax::parse_all<syntax::File>(*tokens, call_site);
    if (!parsed) return 0;
    syntax::TokenStream back = syntax::tokens_of(*parsed);
    // Spans included: every token is the one that was parsed.
    fuzz::require(back == *tokens, "a parsed file gives back its own tokens",
                  syntax::to_source(back));

    std::string printed = syntax::to_source(back);
    auto again = syntax::lex_at(printed, call_site);
    if (!again) fuzz::fail("a printed file lexes", printed + "\n" + again.error().message);
    if (auto diff = syntax::printed_difference(back, *again))
        fuzz::fail("a printed file lexes to the same trees", printed + "\n" + *diff);
    auto reparsed = syntax::parse_all<syntax::File>(*again, call_site);
    if (!reparsed) fuzz::fail("a printed file parses", printed);
    fuzz::require(syntax::tokens_of(*reparsed) == *again,
                  "a printed file parses to the same tokens", printed);
    return 0;
}
