/*
 * Turns runs of punctuation characters and delimited groups into trees at the end of a token
 * stream.
 */
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::syntax {

std::string PunctSeq::text() const {
    std::string s;
    for (std::uint8_t i = 0; i < size; ++i)
        s.push_back(marks[i].ch);
    return s;
}

void PunctSeq::to_tokens(TokenStream& out) const {
    for (std::uint8_t i = 0; i < size; ++i)
        out.push(marks[i]);
}

PunctSeq PunctSeq::make(std::string_view text, Span span) {
    PunctSeq seq;
    for (std::size_t i = 0; i < text.size() && i < seq.marks.size(); ++i) {
        // Joint marks a character with another one right after it in the text: "+=" gives '+'
        // Joint, then '=' Alone. Characters past marks.size() are left out.
        Spacing spacing = i + 1 < text.size() ? Spacing::Joint : Spacing::Alone;
        seq.marks[i] = Punct{text[i], spacing, span};
        ++seq.size;
    }
    return seq;
}

void Delim::surround(TokenStream& out, TokenStream inner) const {
    out.push(Group{delimiter, std::move(inner), span, span_open, span_close});
}

}  // namespace tarvo::syntax
