// The lexer's entry points: a whole text at once, or a file one top-level
// tree at a time.
#include "tarvo/lexer/lexer.hpp"

#include <cstdint>
#include <new>
#include <utility>

#include "lex_scan.hpp"
#include "lex_trees.hpp"

namespace tarvo::syntax {
namespace {

// No offset fits in 32 bits at or past this. UINT32_MAX rather than
// numeric_limits: <limits> would be parsed for this one constant.
constexpr std::uint32_t kNoOffset = UINT32_MAX;

// Scans the whole text first and builds the trees afterwards, where FileLexer::next() alternates
// the two steps for one stretch of the file at a time. An End step means the scan kept nothing,
// which gives an empty stream and not an error.
Result<TokenStream, LexError> lex_from(std::string_view text, std::uint32_t start, SpanSource spans,
                                       LexRules rules = {}) {
    if (text.size() >= kNoOffset) return err(LexError{"text too large to lex", 0});
    TreeLexer lexer(text, start, spans, rules);
    switch (lexer.scan(true)) {
        case TreeLexer::Step::Failed:
            return err(std::move(lexer.error()));
        case TreeLexer::Step::End:
            return TokenStream{};
        case TreeLexer::Step::Kept:
            break;
    }
    TokenStream top;
    // The scan has already counted the top-level trees, so the storage is sized before they are
    // added.
    top.trees().reserve(lexer.top_level_trees());
    lexer.build(top.trees());
    return top;
}

}  // namespace

// Finds the offset where lexing starts, past a byte order mark and a shebang line. The newline
// after the shebang stays in the text: for the three mark bytes, `#!x`, a newline and `fn`, the
// result is 6, the newline's own offset.
std::uint32_t file_start(std::string_view text) {
    std::uint32_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (text.substr(start, 2) != "#!") return start;
    // `#![attr]` is an inner attribute, not a shebang, even across comments.
    Scanner s(text, start + 2);
    // Reads raw tokens until one is not blank. A doc comment does not count as blank, so `#!` with
    // one before the `[` is taken as a shebang.
    for (;;) {
        RawToken t = s.next();
        bool blank = t.kind == RawKind::Whitespace ||
                     ((t.kind == RawKind::LineComment || t.kind == RawKind::BlockComment) &&
                      t.doc == DocStyle::None);
        if (blank) continue;
        if (t.kind == RawKind::Open && text[t.begin] == '[') return start;
        break;
    }
    auto nl = text.find('\n', start);
    return static_cast<std::uint32_t>(nl == std::string_view::npos ? text.size() : nl);
}

Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span) {
    SpanSource spans;
    spans.maker = &make_span;
    return lex_from(text, 0, spans);
}

Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file, LexRules rules) {
    const std::string& text = map.text(file);
    SpanSource spans;
    spans.map = &map;
    spans.file = file;
    return lex_from(text, file_start(text), spans, rules);
}

Result<TokenStream, LexError> lex_at(std::string_view text, Span span) {
    SpanSource spans;
    spans.fixed = span;
    return lex_from(text, 0, spans);
}

struct FileLexer::State {
    TreeLexer lexer;
    bool too_large = false;
};

// With make_spans the state keeps a pointer to the map for later calls, so the map must outlive
// this object. If building the State throws, the destructor does not run for the half-made
// FileLexer, so the catch block has to give the storage back.
FileLexer::FileLexer(SourceMap& map, FileId file, LexRules rules, bool make_spans) {
    const std::string& text = map.text(file);
    SpanSource spans;
    if (make_spans) spans.map = &map;
    spans.file = file;
    std::allocator<State> storage;
    State* state = storage.allocate(1);
    try {
        ::new (static_cast<void*>(state))
            State{TreeLexer(text, file_start(text), spans, rules), text.size() >= kNoOffset};
    } catch (...) {
        storage.deallocate(state, 1);
        throw;
    }
    state_ = state;
}

FileLexer::~FileLexer() {
    // Null after a move, when another object owns the state.
    if (!state_) return;
    state_->~State();
    std::allocator<State>().deallocate(state_, 1);
}

FileLexer::FileLexer(FileLexer&& other) noexcept
    : state_(std::exchange(other.state_, nullptr)), error_(std::move(other.error_)) {}

FileLexer& FileLexer::operator=(FileLexer&& other) noexcept {
    // Self-assignment must be skipped: `gone` would take the state and destroy it at the end of
    // the block. Otherwise `gone` frees the old state once the new one is in place.
    if (this != &other) {
        FileLexer gone(std::move(*this));
        state_ = std::exchange(other.state_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

// Adds to `out` without clearing it. False means either the end or a failure, and error_ tells
// them apart. A moved-from object has no state and must not be asked.
bool FileLexer::next(TokenStream& out) {
    if (state_->too_large) {
        error_ = LexError{"text too large to lex", 0};
        return false;
    }
    switch (state_->lexer.scan(false)) {
        case TreeLexer::Step::Failed:
            error_ = state_->lexer.error();
            return false;
        case TreeLexer::Step::End:
            return false;
        case TreeLexer::Step::Kept:
            break;
    }
    state_->lexer.build(out.trees());
    return true;
}

}  // namespace tarvo::syntax
