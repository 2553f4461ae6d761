// The token model that the compiler hands to procedural macros: a stream of
// token trees, each a group, an identifier, a punctuation mark or a literal,
// every one carrying a span.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvo/tokens/span.hpp"
#include "tarvo/tokens/token_text.hpp"

namespace tarvo::syntax {

// In the order of their codes.
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : std::uint8_t { Alone, Joint };

char open_char(Delimiter d);   // '(' '{' '[' or '\0' for None
char close_char(Delimiter d);  // ')' '}' ']' or '\0' for None

class TokenTree;

// Storage that the lexer hands out: one block for every group's trees of a
// piece of text (a file, or one top-level tree of it), freed when the last
// stream in it goes away, so that lexing makes one allocation per piece
// rather than one per group and dropping the trees frees one block. The
// count of streams using it is not atomic: token trees, as the compiler's
// own, belong to one thread.
struct TreeBlock {
    std::size_t users = 0;
    std::size_t slots = 0;  // trees it has room for, after this header

    // A block with room for `slots` trees, with the caller as its one user.
    static TreeBlock* make(std::size_t slots);
    // One user fewer: the block is freed with its last one.
    static void drop(TreeBlock* block) noexcept;
    TokenTree* trees() noexcept;
};

// The trees of one stream: a vector of token trees whose storage is its own
// or a part of a TreeBlock. A copy always has storage of its own; a stream
// that outgrows a block's part moves to storage of its own.
//
// A stream that the lexer made may be sealed: none of its trees holds text
// on the heap, and every group among them holds an empty stream or a sealed
// one in the same block that is not counted among the block's users. Such a
// stream is dropped without a visit of its trees (what dropping a lexed file
// spent most of its time on). Whatever may change its trees (a non-const
// access, any change of the stream) first opens it: its groups' streams are
// then counted as users, and it is a stream like any other.
class TokenTrees {
  public:
    using value_type = TokenTree;
    using size_type = std::size_t;
    using iterator = TokenTree*;
    using const_iterator = const TokenTree*;
    using reference = TokenTree&;
    using const_reference = const TokenTree&;

    TokenTrees() noexcept = default;
    TokenTrees(const TokenTrees& other);
    TokenTrees(TokenTrees&& other) noexcept
        : data_(other.data_),
          size_(other.size_),
          capacity_(other.capacity_),
          block_bits_(other.block_bits_) {
        other.forget();
    }
    TokenTrees& operator=(const TokenTrees& other);
    TokenTrees& operator=(TokenTrees&& other) noexcept;
    ~TokenTrees() {
        if (data_) release();
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return capacity_; }
    TokenTree* data() noexcept {
        open();
        return data_;
    }
    const TokenTree* data() const noexcept { return data_; }
    iterator begin() noexcept {
        open();
        return data_;
    }
    iterator end() noexcept;
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept;
    const_iterator cbegin() const noexcept { return data_; }
    const_iterator cend() const noexcept { return end(); }
    TokenTree& operator[](std::size_t i) noexcept;
    const TokenTree& operator[](std::size_t i) const noexcept;
    TokenTree& front() noexcept {
        open();
        return *data_;
    }
    const TokenTree& front() const noexcept { return *data_; }
    TokenTree& back() noexcept;
    const TokenTree& back() const noexcept;

    // A sealed stream's storage is exactly its size, so what adds a tree
    // always reaches the out-of-line growth, which opens it.
    void reserve(std::size_t n) {
        if (n > capacity_) reallocate(n);
    }
    // Drops the trees and keeps the storage.
    void clear() noexcept;
    void pop_back() noexcept;
    // Removes the tree at `at`; the trees after it move up.
    iterator erase(const_iterator at);
    template <typename... Args>
    TokenTree& emplace_back(Args&&... args);
    void push_back(const TokenTree& tree);
    void push_back(TokenTree&& tree);
    // The trees of [first, last) appended, copied or moved.
    void append(const TokenTree* first, const TokenTree* last);
    void append_moved(TokenTree* first, TokenTree* last);

    // The lexer's: `count` slots of `block`, from `at` on, as this empty
    // stream's storage.
    void use_block(TreeBlock* block, TokenTree* at, std::size_t count) noexcept;
    // The lexer's, which makes the trees in place itself: `count` slots of
    // `block`, from `at` on, every one of them holding a tree already, as
    // this empty stream's storage and trees, sealed if `sealed` (see above).
    // The stream is not counted among the block's users: the caller counts
    // it unless it ends up in a sealed stream.
    void adopt_block(TreeBlock* block, TokenTree* at, std::size_t count, bool sealed) noexcept;
    // The lexer's too: where `count` more trees go, made in place by the
    // caller, who then says so with added(count).
    TokenTree* room_for(std::size_t count);
    void added(std::size_t count) noexcept { size_ += static_cast<std::uint32_t>(count); }

    friend bool operator==(const TokenTrees& a, const TokenTrees& b);

  private:
    friend class TokenStream;
    static constexpr std::uintptr_t kSealed = 1;
    bool sealed() const noexcept { return (block_bits_ & kSealed) != 0; }
    TreeBlock* block() const noexcept {
        return reinterpret_cast<TreeBlock*>(block_bits_ & ~kSealed);
    }
    void open() noexcept {
        if (sealed()) unseal();
    }
    void unseal() noexcept;
    void forget() noexcept {
        data_ = nullptr;
        size_ = 0;
        capacity_ = 0;
        block_bits_ = 0;
    }
    // Out of line: compiled once, not in every unit that grows a stream.
    void release() noexcept;
    // The storage given back, the trees in it already destroyed.
    void free_storage() noexcept;
    void reallocate(std::size_t n);
    void grow();
    TokenTree& grow_and_add(TokenTree&& tree);

    TokenTree* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    // The block whose storage data_ is (or none), and kSealed.
    std::uintptr_t block_bits_ = 0;
};

// An ordered sequence of token trees, with value semantics.
class TokenStream {
  public:
    // The assignments are out of line, compiled once; a copy stays inline,
    // as the parser copies the trees that it keeps at every node.
    TokenStream() = default;
    TokenStream(const TokenStream& other) = default;
    TokenStream(TokenStream&& other) noexcept = default;
    TokenStream& operator=(const TokenStream& other);
    TokenStream& operator=(TokenStream&& other) noexcept;
    // Frees nested groups without recursion, so a deep tree that a host
    // built cannot exhaust the stack when it goes away. Inline for the
    // empty stream, which is what every group's stream is by the time it
    // goes.
    ~TokenStream() {
        if (!trees_.empty()) drop_groups();
    }

    using Trees = TokenTrees;
    using const_iterator = TokenTrees::const_iterator;
    using iterator = TokenTrees::iterator;

    bool is_empty() const;
    std::size_t size() const;
    const TokenTree& operator[](std::size_t i) const;
    TokenTree& operator[](std::size_t i);

    const_iterator begin() const;
    const_iterator end() const;
    iterator begin();
    iterator end();

    void push(TokenTree tree);
    // Appends every token tree of `other` to the end of this stream.
    void append(const TokenStream& other);
    void append(TokenStream&& other);

    const TokenTrees& trees() const { return trees_; }
    TokenTrees& trees() { return trees_; }

    friend bool operator==(const TokenStream&, const TokenStream&);

  private:
    static constexpr int kDropDepth = 64;
    struct DropQueue;
    void drop_groups() noexcept;
    static void drop_nested(TokenTrees& trees, int depth, DropQueue& queue) noexcept;

    TokenTrees trees_;
};

struct Ident {
    Ident() = default;
    explicit Ident(std::string_view t, bool r = false, Span s = {}) : text(t), raw(r), span(s) {}
    // The text copied straight into place, with no string to move from.
    Ident(std::in_place_t, std::string_view t, bool r, Span s)
        : text(t.data(), t.size()), raw(r), span(s) {}
    Ident(TokenText::Padded t, bool r, Span s) : text(t), raw(r), span(s) {}

    TokenText text;  // without the r# of a raw identifier
    bool raw = false;
    Span span;
    friend bool operator==(const Ident&, const Ident&) = default;
};

struct Punct {
    char ch = 0;
    Spacing spacing = Spacing::Alone;
    Span span;
    friend bool operator==(const Punct&, const Punct&) = default;
};

// A literal kept in its printed source form ("a\n", r#"x"#, 1u8, 'c', b"..").
struct Literal {
    Literal() = default;
    explicit Literal(std::string_view t, Span s = {}) : text(t), span(s) {}
    // The text copied straight into place, with no string to move from.
    Literal(std::in_place_t, std::string_view t, Span s) : text(t.data(), t.size()), span(s) {}
    Literal(TokenText::Padded t, Span s) : text(t), span(s) {}

    TokenText text;
    Span span;
    friend bool operator==(const Literal&, const Literal&) = default;
};

// The delimiter comes last in storage, in the padding of the spans, so that
// a group takes no more room than an identifier and a tree stays small; it
// comes first when a group is made.
struct Group {
    Group() = default;
    // Defined below, where a tree is a complete type.
    Group(Delimiter d, TokenStream s, Span whole = {}, Span open = {}, Span close = {});

    TokenStream stream;
    Span span;        // the whole group
    Span span_open;   // the opening delimiter
    Span span_close;  // the closing delimiter
    Delimiter delimiter = Delimiter::Parenthesis;
    friend bool operator==(const Group&, const Group&) = default;
};

// One of the four kinds of tree. A hand-written tagged union rather than a
// std::variant: token trees are copied, moved and destroyed in nearly every
// translation unit of the project, and with a variant each of them would
// instantiate and optimise the variant's visitation machinery again; here
// they are a switch over the four kinds.
class TokenTree {
  public:
    enum class Kind : std::uint8_t { Group, Ident, Punct, Literal };

    TokenTree(Group g);
    TokenTree(Ident i);
    TokenTree(Punct p);
    TokenTree(Literal l);
    // An identifier or a literal made in place, its text copied once from
    // `text`: what the lexer does at nearly every token.
    TokenTree(std::in_place_type_t<Ident>, std::string_view text, bool raw, Span span);
    TokenTree(std::in_place_type_t<Literal>, std::string_view text, Span span);
    TokenTree(std::in_place_type_t<Ident>, TokenText::Padded text, bool raw, Span span);
    TokenTree(std::in_place_type_t<Literal>, TokenText::Padded text, Span span);
    // A group with no trees yet, made in place.
    TokenTree(std::in_place_type_t<Group>, Delimiter d, Span whole, Span open, Span close);
    TokenTree(const TokenTree& other);
    TokenTree(TokenTree&& other) noexcept;
    TokenTree& operator=(const TokenTree& other);
    TokenTree& operator=(TokenTree&& other) noexcept;
    ~TokenTree();

    Kind kind() const { return kind_; }

    const Group* group() const { return kind_ == Kind::Group ? &u_.group : nullptr; }
    const Ident* ident() const { return kind_ == Kind::Ident ? &u_.ident : nullptr; }
    const Punct* punct() const { return kind_ == Kind::Punct ? &u_.punct : nullptr; }
    const Literal* literal() const { return kind_ == Kind::Literal ? &u_.literal : nullptr; }
    Group* group() { return kind_ == Kind::Group ? &u_.group : nullptr; }
    Ident* ident() { return kind_ == Kind::Ident ? &u_.ident : nullptr; }
    Punct* punct() { return kind_ == Kind::Punct ? &u_.punct : nullptr; }
    Literal* literal() { return kind_ == Kind::Literal ? &u_.literal : nullptr; }

    // The tree's span; for a group, the span of the whole group.
    Span span() const;
    void set_span(Span span);

    // A non-raw identifier with this text.
    bool is_ident(std::string_view text) const;
    bool is_punct(char ch) const;
    bool is_group(Delimiter d) const;

    friend bool operator==(const TokenTree&, const TokenTree&);

  private:
    void construct_from(const TokenTree& other);
    void construct_from(TokenTree&& other) noexcept;
    void destroy() noexcept;

    union Storage {
        Storage() {}
        ~Storage() {}
        Group group;
        Ident ident;
        Punct punct;
        Literal literal;
    } u_;
    Kind kind_;
};

inline Group::Group(Delimiter d, TokenStream s, Span whole, Span open, Span close)
    : stream(std::move(s)), span(whole), span_open(open), span_close(close), delimiter(d) {}

// Making, copying, moving and dropping a tree stay inline: the lexer and the
// parser do them at every token.
inline TokenTree::TokenTree(Group g) : kind_(Kind::Group) {
    ::new (static_cast<void*>(&u_.group)) Group(std::move(g));
}
inline TokenTree::TokenTree(Ident i) : kind_(Kind::Ident) {
    ::new (static_cast<void*>(&u_.ident)) Ident(std::move(i));
}
inline TokenTree::TokenTree(Punct p) : kind_(Kind::Punct) {
    ::new (static_cast<void*>(&u_.punct)) Punct(p);
}
inline TokenTree::TokenTree(Literal l) : kind_(Kind::Literal) {
    ::new (static_cast<void*>(&u_.literal)) Literal(std::move(l));
}

inline TokenTree::TokenTree(std::in_place_type_t<Ident>, std::string_view text, bool raw, Span span)
    : kind_(Kind::Ident) {
    ::new (static_cast<void*>(&u_.ident)) Ident(std::in_place, text, raw, span);
}
inline TokenTree::TokenTree(std::in_place_type_t<Literal>, std::string_view text, Span span)
    : kind_(Kind::Literal) {
    ::new (static_cast<void*>(&u_.literal)) Literal(std::in_place, text, span);
}

inline TokenTree::TokenTree(std::in_place_type_t<Ident>, TokenText::Padded text, bool raw,
                            Span span)
    : kind_(Kind::Ident) {
    ::new (static_cast<void*>(&u_.ident)) Ident(text, raw, span);
}
inline TokenTree::TokenTree(std::in_place_type_t<Literal>, TokenText::Padded text, Span span)
    : kind_(Kind::Literal) {
    ::new (static_cast<void*>(&u_.literal)) Literal(text, span);
}

inline TokenTree::TokenTree(std::in_place_type_t<Group>, Delimiter d, Span whole, Span open,
                            Span close)
    : kind_(Kind::Group) {
    Group* group = ::new (static_cast<void*>(&u_.group)) Group();
    group->span = whole;
    group->span_open = open;
    group->span_close = close;
    group->delimiter = d;
}

inline TokenTree::TokenTree(const TokenTree& other) : kind_(other.kind_) {
    construct_from(other);
}
inline TokenTree::TokenTree(TokenTree&& other) noexcept : kind_(other.kind_) {
    construct_from(std::move(other));
}

inline TokenTree::~TokenTree() {
    destroy();
}

inline void TokenTree::construct_from(const TokenTree& other) {
    switch (kind_) {
        case Kind::Group:
            ::new (static_cast<void*>(&u_.group)) Group(other.u_.group);
            break;
        case Kind::Ident:
            ::new (static_cast<void*>(&u_.ident)) Ident(other.u_.ident);
            break;
        case Kind::Punct:
            ::new (static_cast<void*>(&u_.punct)) Punct(other.u_.punct);
            break;
        case Kind::Literal:
            ::new (static_cast<void*>(&u_.literal)) Literal(other.u_.literal);
            break;
    }
}

inline void TokenTree::construct_from(TokenTree&& other) noexcept {
    switch (kind_) {
        case Kind::Group:
            ::new (static_cast<void*>(&u_.group)) Group(std::move(other.u_.group));
            break;
        case Kind::Ident:
            ::new (static_cast<void*>(&u_.ident)) Ident(std::move(other.u_.ident));
            break;
        case Kind::Punct:
            ::new (static_cast<void*>(&u_.punct)) Punct(other.u_.punct);
            break;
        case Kind::Literal:
            ::new (static_cast<void*>(&u_.literal)) Literal(std::move(other.u_.literal));
            break;
    }
}

inline void TokenTree::destroy() noexcept {
    switch (kind_) {
        case Kind::Group:
            u_.group.~Group();
            break;
        case Kind::Ident:
            u_.ident.~Ident();
            break;
        case Kind::Punct:
            break;
        case Kind::Literal:
            u_.literal.~Literal();
            break;
    }
}

inline TokenTrees::iterator TokenTrees::end() noexcept {
    open();
    return data_ + size_;
}
inline TokenTrees::const_iterator TokenTrees::end() const noexcept {
    return data_ + size_;
}
inline TokenTree& TokenTrees::operator[](std::size_t i) noexcept {
    open();
    return data_[i];
}
inline const TokenTree& TokenTrees::operator[](std::size_t i) const noexcept {
    return data_[i];
}
inline TokenTree& TokenTrees::back() noexcept {
    open();
    return data_[size_ - 1];
}
inline const TokenTree& TokenTrees::back() const noexcept {
    return data_[size_ - 1];
}

// The common case inline, the growth apart: the lexer adds every tree
// through here, into storage of the right size.
template <typename... Args>
TokenTree& TokenTrees::emplace_back(Args&&... args) {
    if (size_ < capacity_) [[likely]]
        return *::new (static_cast<void*>(data_ + size_++)) TokenTree(std::forward<Args>(args)...);
    // Made before the storage moves, as an argument may be one of the trees.
    return grow_and_add(TokenTree(std::forward<Args>(args)...));
}

inline bool TokenStream::is_empty() const {
    return trees_.empty();
}
inline std::size_t TokenStream::size() const {
    return trees_.size();
}
inline const TokenTree& TokenStream::operator[](std::size_t i) const {
    return trees_[i];
}
inline TokenTree& TokenStream::operator[](std::size_t i) {
    return trees_[i];
}
inline TokenStream::const_iterator TokenStream::begin() const {
    return trees_.begin();
}
inline TokenStream::const_iterator TokenStream::end() const {
    return trees_.end();
}
inline TokenStream::iterator TokenStream::begin() {
    return trees_.begin();
}
inline TokenStream::iterator TokenStream::end() {
    return trees_.end();
}

}  // namespace tarvo::syntax
