#include "tarvo/syntax/cursor.hpp"

#include "cursor_steps.hpp"

namespace tarvo::syntax {

namespace {

constexpr std::uint32_t kNoGroup = UINT32_MAX;

// A stream being walked: where in it, and the entry and tree of its group.
struct BufferFrame {
    const TokenStream* stream;
    std::size_t pos;
    std::size_t size;  // the stream's, asked once
    std::uint32_t group_entry;
    const TokenTree* group_tree;
};

// Frames are plain values, in a PlainVec: its growth is shared with every
// other plain list of the core instead of compiled here for one type.
using BufferFrames = PlainVec<BufferFrame>;

// The number of entries of a stream: one per tree, one more per group and
// per stream for its end. Counted first, so that the entries are allocated
// once and written by index; the frames of the walk after it serve as the
// list of streams to count, one list type for both.
std::size_t count_entries(const TokenStream& stream, BufferFrames& pending) {
    std::size_t n = 1;
    pending.push_back({&stream, 0, 0, 0, nullptr});
    while (!pending.empty()) {
        const TokenStream* s = pending.back().stream;
        pending.pop_back();
        n += s->size();
        for (const auto& t : *s)
            if (const Group* g = t.group()) {
                ++n;
                pending.push_back({&g->stream, 0, 0, 0, nullptr});
            }
    }
    return n;
}

}  // namespace

// Flattens iteratively: a deeply nested stream must not exhaust the stack.
TokenBuffer::TokenBuffer(const TokenStream& stream, Span end_span) : end_span_(end_span) {
    BufferFrames stack;
    // Room for the nesting of an ordinary item at once, not grown frame by frame.
    stack.reserve(8);
    // Writes the entries into `out` while they fit in `capacity`: how many
    // it wrote, or 0 when they do not fit (a stream has at least its end).
    auto fill = [&](Entry* out, std::size_t capacity) -> std::size_t {
        stack.clear();
        std::uint32_t next = 0;
        stack.push_back({&stream, 0, stream.size(), kNoGroup, nullptr});
        while (!stack.empty()) {
            if (next == capacity) return 0;
            BufferFrame& f = stack.back();
            std::uint32_t index = next++;
            if (f.pos == f.size) {
                bool top = f.group_entry == kNoGroup;
                out[index] = {Kind::End, top ? 0 : f.group_entry, f.group_tree};
                if (!top) out[f.group_entry].jump = index;
                stack.pop_back();
                continue;
            }
            const TokenTree& t = (*f.stream)[f.pos++];
            if (const Group* g = t.group()) {
                out[index] = {Kind::Group, 0, &t};
                stack.push_back({&g->stream, 0, g->stream.size(), index, &t});
            } else {
                out[index] = {Kind::Token, 0, &t};
            }
        }
        return next;
    };
    // A small stream is written in place at once; a larger one is counted
    // first, so that its entries are allocated once.
    entries_ = inline_;
    std::size_t count = fill(inline_, kInlineEntries);
    if (count == 0) {
        stack.clear();
        heap_.resize(count_entries(stream, stack));
        entries_ = heap_.data();
        count = fill(entries_, heap_.size());
    }
    size_ = static_cast<std::uint32_t>(count);
}

Cursor Cursor::skip() const {
    return CursorSteps::skip(*this);
}

Cursor Cursor::ignore_none() const {
    return CursorSteps::ignore_none(*this);
}

Step<Ident> Cursor::ident() const {
    return CursorSteps::ident_walk(*this);
}

Step<Punct> Cursor::punct() const {
    return CursorSteps::punct_walk(*this);
}

Step<Literal> Cursor::literal() const {
    return CursorSteps::literal_walk(*this);
}

std::uint32_t Cursor::trees_before() const {
    const auto& end = buffer_->entries_[scope_];
    Cursor c(buffer_, end.tree ? end.jump + 1 : 0, scope_);
    std::uint32_t n = 0;
    for (; !c.eof() && c.index_ < index_; c = CursorSteps::skip(c))
        ++n;
    return n;
}

Cursor TokenBuffer::begin() const {
    return Cursor(this, 0, size_ - 1);
}

Span Cursor::span() const {
    if (!buffer_) return Span{};
    if (!eof()) return entry().tree->span();
    const TokenTree* group = entry().tree;
    return group ? group->group()->span_close : buffer_->end_span_;
}

Cursor Cursor::skip_token() const {
    if (auto lt = lifetime()) return lt.rest;
    return CursorSteps::skip(*this);
}

LifetimeStep Cursor::lifetime() const {
    auto quote = CursorSteps::punct(*this);
    if (!quote || quote.value->ch != '\'' || quote.value->spacing != Spacing::Joint) return {};
    auto name = CursorSteps::ident(quote.rest);
    if (!name) return {};
    return {quote.value, name.value, name.rest};
}

GroupStep Cursor::group(Delimiter delimiter) const {
    Cursor c = delimiter == Delimiter::None ? *this : CursorSteps::ignore_none(*this);
    if (c.eof()) return {};
    const auto& e = c.entry();
    if (e.kind != TokenBuffer::Kind::Group) return {};
    const Group* g = e.tree->group();
    if (g->delimiter != delimiter) return {};
    return {g, Cursor(buffer_, c.index_ + 1, e.jump), Cursor(buffer_, e.jump + 1, scope_)};
}

Step<TokenTree> Cursor::token_tree() const {
    if (eof()) return {};
    return {entry().tree, CursorSteps::skip(*this)};
}

}  // namespace tarvo::syntax
