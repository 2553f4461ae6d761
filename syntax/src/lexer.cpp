// Placeholder until the lexer lands: refuses every input.
#include "tarvo/syntax/lexer.hpp"

namespace tarvo::syntax {

Result<TokenStream, LexError> lex(std::string_view, const SpanMaker&) {
    return err(LexError{"lexer not built yet", 0});
}

Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file) {
    return lex(map.text(file), [&](std::uint32_t b, std::uint32_t e) {
        return map.make_span(file, b, e);
    });
}

Result<TokenStream, LexError> lex_at(std::string_view text, Span span) {
    return lex(text, [span](std::uint32_t, std::uint32_t) { return span; });
}

}  // namespace tarvo::syntax
