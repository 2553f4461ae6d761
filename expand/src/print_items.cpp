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
    FilePrinter printer(map);
    for (const auto& piece : layout)
        printer.add(piece);
    printer.finish();
    return printer.take();
}

void FilePrinter::emit(std::string_view text) {
    if (text.empty()) return;
    out_.append(text);
    wrote_ = true;
    if (text.size() >= 2) {
        last_[0] = text[text.size() - 2];
    } else {
        last_[0] = last_[1];
    }
    last_[1] = text.back();
}

void FilePrinter::add(const OutputPiece& piece) {
    // A piece that follows the run in the file extends it.
    if (run_ && piece.source && piece.source->file == run_->file &&
        piece.source->begin >= run_->end) {
        run_->end = piece.source->end;
        return;
    }
    end_run();
    // Top-level pieces apart by an empty line, as items usually are.
    if (wrote_ && piece.indent == 0 && !piece.follows && !(last_[0] == '\n' && last_[1] == '\n'))
        emit("\n");
    if (!piece.source) {
        emit(print_items(piece.tokens, piece.indent));
        return;
    }
    run_ = *piece.source;
}

// A run of pieces in file order, copied with what lies between them.
void FilePrinter::end_run() {
    if (!run_) return;
    const std::string& text = map_.text(run_->file);
    // Start the run at its line, so that its first line keeps its indentation.
    std::uint32_t begin = run_->begin;
    while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
        --begin;
    emit(std::string_view(text).substr(begin, run_->end - begin));
    emit("\n");
    run_.reset();
}

}  // namespace tarvo::cli
