// Printing an expanded file: what expansion left alone as it was written,
// what it produced printed as readable source, one item after the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvo/expand/expander.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

// One item (or a run of tokens that are no items) on lines of its own,
// four spaces of indentation per `indent`.
std::string print_items(const syntax::TokenStream& items, unsigned indent = 0);

// The whole file from its layout. Consecutive pieces that stand next to each
// other in the file are copied as one run, with the comments between them.
// Comments before and after an expanded item, and before the first and after
// the last item of the file, are copied too: only the item itself is replaced.
std::string print_file(const syntax::SourceMap& map, const std::vector<OutputPiece>& layout);

// print_file for a layout that comes a few pieces at a time: after each
// add(), take() gives the text that is final so far (a run of the file as
// written may still grow with the next pieces); finish() ends the last run.
// The pieces' texts, taken one after the other, are print_file's text.
class FilePrinter {
  public:
    // With `file`, a file that holds no item still prints its comments.
    explicit FilePrinter(const syntax::SourceMap& map,
                         std::optional<syntax::FileId> file = std::nullopt)
        : map_(map), file_(file) {}

    void add(const OutputPiece& piece);
    void finish();
    std::string take() { return std::exchange(out_, {}); }

  private:
    void end_run();
    void end_run_before(const Place& written);
    void emit(std::string_view text);
    void separate(const OutputPiece& piece);
    bool after_empty_line() const;
    // The comments between where the text of `file` was last taken from (the
    // open run's end, else the last run's or replaced item's; the file's
    // start before anything was printed) and `end`: from the first to the
    // last character that is no white space.
    std::optional<Place> comments_before(syntax::FileId file, std::uint32_t end) const;
    bool ends_line(const Place& comments) const;

    const syntax::SourceMap& map_;
    std::optional<syntax::FileId> file_;
    std::optional<Place> run_;
    // How far the file as written has been printed or replaced.
    std::optional<Place> done_;
    bool attached_ = false;  // the text so far ends in comments that belong to the next item
    std::string out_;
    bool wrote_ = false;
    char last_[2] = {0, 0};  // the last two characters written, the latest second
};

}  // namespace tarvo::cli
