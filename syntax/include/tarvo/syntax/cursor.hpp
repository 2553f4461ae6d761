// A cursor over a token stream, for parsing: the stream is flattened once
// into an array of entries (a token, the start of a group, the end of a
// group), and a cursor is an index into that array plus the index of the end
// of the group it is in. Copying a cursor is free, which is what makes
// lookahead and speculative parsing cheap.
//
// Groups without delimiters (Delimiter::None, as the compiler makes for an
// interpolated macro fragment) are transparent to the token accessors below:
// ident(), punct(), literal(), lifetime() and group(d) for a real delimiter
// step into them and out of them as if their delimiters were not there.
// token_tree() and group(Delimiter::None) see them as they are.
#pragma once

#include <cstdint>

#include "tarvo/support/plain_vec.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

class Cursor;
struct CursorSteps;

// The flattened form of a token stream. It refers to the stream, which must
// outlive the buffer and every cursor into it, and must not change meanwhile.
class TokenBuffer {
  public:
    // `end_span` is where an error at the end of the whole stream is placed.
    TokenBuffer(const TokenStream& stream, Span end_span);
    // The buffer points into the stream: a temporary would be gone before
    // the first cursor is used.
    TokenBuffer(TokenStream&&, Span) = delete;
    TokenBuffer(const TokenBuffer&) = delete;
    TokenBuffer& operator=(const TokenBuffer&) = delete;

    Cursor begin() const;
    Span end_span() const { return end_span_; }

    // Entries by index (Cursor::index), for syntax trees over the buffer:
    // the tree of a token or the start of a group, null at the end of a
    // group; and for a group start, the index of its end.
    const TokenTree* tree_at(std::uint32_t index) const {
        return entries_[index].kind == Kind::End ? nullptr : entries_[index].tree;
    }
    std::uint32_t group_end(std::uint32_t index) const { return entries_[index].jump; }

  private:
    friend class Cursor;
    friend class ParseStream;
    friend struct CursorSteps;
    enum class Kind : std::uint8_t { Token, Group, End };
    struct Entry {
        Kind kind;
        // Group: index of its End entry. End: index of its Group entry (0 at
        // the end of the whole stream).
        std::uint32_t jump;
        // Token: the tree. Group: the group's tree. End: the group's tree,
        // or null at the end of the whole stream.
        const TokenTree* tree;
    };
    // A small stream's entries (a handler, an attribute's arguments) stay in
    // the buffer itself, a larger one's go to `heap_`; `entries_` points at
    // whichever holds them. A buffer neither moves nor copies, so the
    // pointer into itself stays good. Entries are plain values: a PlainVec
    // holds them without a vector type of their own in every unit that
    // includes the parser.
    static constexpr std::size_t kInlineEntries = 32;
    Entry* entries_ = nullptr;
    std::uint32_t size_ = 0;
    Entry inline_[kInlineEntries];
    PlainVec<Entry> heap_;
    Span end_span_;
    // The error of the last recognizer that failed on this buffer
    // (ParseStream::fail): every stream, fork and group stream of one parse
    // walks the same buffer, so a failure is handed up as a flag and its
    // error read once, where a caller wants it.
    mutable Error failure_;
};

template <typename T>
struct Step;

struct GroupStep;
struct LifetimeStep;

class Cursor {
  public:
    // A cursor that is at its end.
    Cursor() = default;

    // At the end of the group (or stream) that this cursor walks.
    bool eof() const { return index_ == scope_; }

    // The tree here, as it is (None groups included); null at the end.
    const TokenTree* tree() const { return eof() ? nullptr : entry().tree; }

    // The span of the tree here. At the end: the closing delimiter of the
    // group being walked, or the buffer's end span at the end of the stream.
    Span span() const;

    // The cursor after the tree here (after the whole group for a group).
    // Unchanged at the end.
    Cursor skip() const;
    // Like skip(), but a lifetime ('a) counts as one token.
    Cursor skip_token() const;

    Step<Ident> ident() const;  // any identifier, keywords included
    Step<Punct> punct() const;
    Step<Literal> literal() const;
    LifetimeStep lifetime() const;
    // A group with that delimiter: its inside and the cursor after it.
    GroupStep group(Delimiter delimiter) const;
    Step<TokenTree> token_tree() const;

    // Steps into None groups until the tree here is something else.
    Cursor ignore_none() const;

    // How many trees of the group (or stream) being walked start before
    // this cursor: its index among them when it is at a tree of its own.
    std::uint32_t trees_before() const;

    // Position in the buffer: later cursors of one walk have larger indices.
    std::uint32_t index() const { return index_; }
    friend bool operator==(const Cursor& a, const Cursor& b) {
        return a.buffer_ == b.buffer_ && a.index_ == b.index_;
    }

  private:
    friend class TokenBuffer;
    friend class ParseStream;
    friend struct CursorSteps;
    Cursor(const TokenBuffer* buffer, std::uint32_t index, std::uint32_t scope);
    const TokenBuffer::Entry& entry() const { return buffer_->entries_[index_]; }

    const TokenBuffer* buffer_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t scope_ = 0;
};

// What an accessor found (null when the token here is not of that kind) and
// the cursor after it.
template <typename T>
struct Step {
    const T* value = nullptr;
    Cursor rest;
    explicit operator bool() const { return value != nullptr; }
};

struct GroupStep {
    const Group* group = nullptr;
    Cursor inside;
    Cursor rest;
    explicit operator bool() const { return group != nullptr; }
};

struct LifetimeStep {
    const Punct* apostrophe = nullptr;
    const Ident* name = nullptr;
    Cursor rest;
    explicit operator bool() const { return name != nullptr; }
};

// The cursor's constructor runs for every step, in the accessors that
// cursor.cpp and the parse stream's token reads inline (cursor_steps.hpp);
// the accessors themselves are out of line here, so that a unit calling one
// does not compile the walk over None groups again.
inline Cursor::Cursor(const TokenBuffer* buffer, std::uint32_t index, std::uint32_t scope)
    : buffer_(buffer), index_(index), scope_(scope) {
    // Leaves the ends of None groups that were entered transparently: any
    // End entry that is not the end of this cursor's own group is one.
    while (index_ != scope_ && entry().kind == TokenBuffer::Kind::End)
        ++index_;
}

}  // namespace tarvo::syntax
