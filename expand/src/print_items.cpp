#include "tarvo/expand/print_items.hpp"

#include <algorithm>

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

bool FilePrinter::after_empty_line() const {
    return last_[0] == '\n' && last_[1] == '\n';
}

void FilePrinter::separate(const OutputPiece& piece) {
    // Top-level pieces apart by an empty line, as items usually are; comments
    // written right above an item stay right above what replaces it.
    if (wrote_ && piece.indent == 0 && !piece.follows && !attached_ && !after_empty_line())
        emit("\n");
    attached_ = false;
}

std::optional<Place> FilePrinter::comments_before(syntax::FileId file, std::uint32_t end) const {
    std::uint32_t from = 0;
    // An open run ends where the file was last taken from; otherwise the
    // end of the last run or of the last replaced item does.
    if (const auto& last = run_ ? run_ : done_) {
        if (!(last->file == file)) return std::nullopt;
        from = last->end;
    } else if (wrote_) {
        return std::nullopt;  // printed tokens only: where they stood is unknown
    }
    const std::string& text = map_.text(file);
    end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(text.size()));
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (from < end && space(text[from]))
        ++from;
    std::uint32_t last = end;
    while (last > from && space(text[last - 1]))
        --last;
    if (from >= last) return std::nullopt;
    return Place{file, from, last};
}

// A comment on the line where the text printed so far ended in the file:
// it stays right under that text.
bool FilePrinter::ends_line(const Place& comments) const {
    if (!done_ || !(done_->file == comments.file)) return false;
    const std::string& text = map_.text(comments.file);
    return std::find(text.begin() + done_->end, text.begin() + comments.begin, '\n') ==
           text.begin() + comments.begin;
}

void FilePrinter::add(const OutputPiece& piece) {
    if (piece.source) {
        // A piece that follows the run in the file extends it.
        if (run_ && piece.source->file == run_->file && piece.source->begin >= run_->end) {
            run_->end = piece.source->end;
            return;
        }
        end_run();
        Place run = *piece.source;
        if (auto before = comments_before(run.file, run.begin)) {
            attached_ = ends_line(*before);
            run.begin = before->begin;
        }
        separate(piece);
        run_ = run;
        return;
    }
    if (const auto& written = piece.replaces) {
        if (run_ && !(run_->file == written->file)) end_run();
        if (run_) {
            end_run_before(*written);
        } else if (auto before = comments_before(written->file, written->begin)) {
            attached_ = ends_line(*before);
            separate(piece);
            run_ = *before;
            end_run_before(*written);
        }
    }
    end_run();
    separate(piece);
    emit(print_items(piece.tokens, piece.indent));
    if (piece.replaces)
        done_ = Place{piece.replaces->file, piece.replaces->end, piece.replaces->end};
    else if (!piece.follows)
        done_.reset();
}

// The run takes the comments up to the item that an expansion replaces.
void FilePrinter::end_run_before(const Place& written) {
    if (auto between = comments_before(run_->file, written.begin)) run_->end = between->end;
    const std::string& text = map_.text(run_->file);
    // No empty line between the comments and the item: keep them together.
    const auto breaks = std::count(text.begin() + run_->end, text.begin() + written.begin, '\n');
    end_run();
    attached_ = breaks <= 1;
}

void FilePrinter::finish() {
    // The comments after the last item, or those of a file without items.
    const std::optional<syntax::FileId> file = run_ ? run_->file : done_ ? done_->file : file_;
    if (file) {
        const auto size = static_cast<std::uint32_t>(map_.text(*file).size());
        if (auto after = comments_before(*file, size)) {
            if (run_) {
                run_->end = after->end;
            } else {
                if (wrote_ && !ends_line(*after) && !after_empty_line()) emit("\n");
                run_ = *after;
            }
        }
    }
    end_run();
}

// A run of pieces in file order, copied with what lies between them.
void FilePrinter::end_run() {
    if (!run_) return;
    const std::string& text = map_.text(run_->file);
    // Start the run at its line, so that its first line keeps its indentation.
    std::uint32_t begin = run_->begin;
    while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t'))
        --begin;
    if (begin > 0 && text[begin - 1] != '\n') begin = run_->begin;  // not the line's first
    emit(std::string_view(text).substr(begin, run_->end - begin));
    // The run's last line ends as it did in the file: a CRLF file stays CRLF
    // where it is copied.
    const bool crlf =
        run_->end + 1 < text.size() && text[run_->end] == '\r' && text[run_->end + 1] == '\n';
    emit(crlf ? "\r\n" : "\n");
    done_ = Place{run_->file, run_->end, run_->end};
    run_.reset();
}

}  // namespace tarvo::cli
