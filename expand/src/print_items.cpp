#include "tarvo/expand/print_items.hpp"

#include "tarvo/lexer/print.hpp"

namespace tarvo::cli {
namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}  // namespace

// The printer indents the lines it begins itself, so that a line break
// inside a string literal keeps the literal's value.
std::string print_items(const syntax::TokenStream& items, unsigned indent) {
    std::string text = trimmed(syntax::to_source(items, indent));
    if (!text.empty()) text += '\n';
    return text;
}

std::string print_file(const syntax::SourceMap& map, const std::vector<OutputPiece>& layout) {
    std::string out;
    for (std::size_t i = 0; i < layout.size();) {
        const OutputPiece& piece = layout[i];
        // Top-level pieces apart by an empty line, as items usually are.
        if (!out.empty() && piece.indent == 0 && !piece.follows && !out.ends_with("\n\n"))
            out += '\n';
        if (!piece.source) {
            out += print_items(piece.tokens, piece.indent);
            ++i;
            continue;
        }
        // A run of pieces in file order, copied with what lies between them.
        Place run = *piece.source;
        std::size_t k = i + 1;
        for (; k < layout.size() && layout[k].source && layout[k].source->file == run.file &&
               layout[k].source->begin >= run.end;
             ++k)
            run.end = layout[k].source->end;
        const std::string& text = map.text(run.file);
        // Start the run at its line, so that its first line keeps its indentation.
        std::uint32_t begin = run.begin;
        while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
            --begin;
        out.append(text, begin, run.end - begin);
        out += '\n';
        i = k;
    }
    return out;
}

}  // namespace tarvo::cli
