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
std::string print_file(const syntax::SourceMap& map, const std::vector<OutputPiece>& layout);

// print_file for a layout that comes a few pieces at a time: after each
// add(), take() gives the text that is final so far (a run of the file as
// written may still grow with the next pieces); finish() ends the last run.
// The pieces' texts, taken one after the other, are print_file's text.
class FilePrinter {
  public:
    explicit FilePrinter(const syntax::SourceMap& map) : map_(map) {}

    void add(const OutputPiece& piece);
    void finish() { end_run(); }
    std::string take() { return std::exchange(out_, {}); }

  private:
    void end_run();
    void emit(std::string_view text);

    const syntax::SourceMap& map_;
    std::optional<Place> run_;
    std::string out_;
    bool wrote_ = false;
    char last_[2] = {0, 0};  // the last two characters written, the latest second
};

}  // namespace tarvo::cli
