#include "expand/print_items.hpp"

#include "tarvo/syntax/print.hpp"

namespace tarvo::cli {
namespace {

std::string indented(const std::string& text, unsigned indent) {
    const std::string pad(4 * indent, ' ');
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out += pad;
        out.append(text, start, end - start);
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

std::string print_items(const syntax::TokenStream& items, unsigned indent) {
    return indented(trimmed(syntax::to_source(items)), indent);
}

std::string print_file(const syntax::SourceMap& map, const std::vector<OutputPiece>& layout) {
    std::string out;
    for (std::size_t i = 0; i < layout.size();) {
        const OutputPiece& piece = layout[i];
        // Top-level pieces apart by an empty line, as items usually are.
        if (!out.empty() && piece.indent == 0 && !piece.follows && !out.ends_with("\n\n")) out += '\n';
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
        while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
        out.append(text, begin, run.end - begin);
        out += '\n';
        i = k;
    }
    return out;
}

}  // namespace tarvo::cli
