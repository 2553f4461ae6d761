/*
 * Stores token trees in growable arrays whose storage is either their own or part of a counted
 * block that several streams share. In a sealed stream the groups' inner streams are not counted
 * as users of the block, so its storage can be given up without visiting the trees. Methods that
 * change the trees therefore call open() first, and unseal() adds the missing users so that later
 * destruction stays in balance. Nested streams are torn down by drop_groups(), which recurses to a
 * fixed depth and queues what lies deeper.
 */
#include "tarvo/tokens/token.hpp"

#include <cstdint>
#include <new>
#include <utility>

namespace tarvo::syntax {

// None has no character and gives '\0', as does a value outside the enum, so a caller that prints
// the result must test for it.
char open_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return '(';
        case Delimiter::Brace:
            return '{';
        case Delimiter::Bracket:
            return '[';
        case Delimiter::None:
            return '\0';
    }
    return '\0';
}

char close_char(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return ')';
        case Delimiter::Brace:
            return '}';
        case Delimiter::Bracket:
            return ']';
        case Delimiter::None:
            return '\0';
    }
    return '\0';
}

namespace {

// Gives raw slots with no trees constructed in them. free_trees() needs the same count back and
// runs no destructors.
TokenTree* allocate_trees(std::size_t n) {
    return std::allocator<TokenTree>().allocate(n);
}
void free_trees(TokenTree* p, std::size_t n) noexcept {
    std::allocator<TokenTree>().deallocate(p, n);
}
std::size_t at_least(std::size_t a, std::size_t b) {
    return a > b ? a : b;
}

}  // namespace

// The header takes the block's first slot.
TreeBlock* TreeBlock::make(std::size_t slots) {
    // The header is built in a slot meant for a tree, so it must fit there and need no stricter
    // alignment.
    static_assert(sizeof(TreeBlock) <= sizeof(TokenTree) &&
                  alignof(TreeBlock) <= alignof(TokenTree));
    TokenTree* storage = allocate_trees(slots + 1);
    // The count starts at 1 for the maker, who must drop that use or let a stream take it over.
    // Ten slots take storage for eleven trees.
    return ::new (static_cast<void*>(storage)) TreeBlock{1, slots};
}

// Frees the storage with its last user but destroys no trees: each user must have destroyed its
// own before this, unless they own nothing.
void TreeBlock::drop(TreeBlock* block) noexcept {
    if (--block->users == 0) free_trees(reinterpret_cast<TokenTree*>(block), block->slots + 1);
}

TokenTree* TreeBlock::trees() noexcept {
    return reinterpret_cast<TokenTree*>(this) + 1;
}

TokenTrees::TokenTrees(const TokenTrees& other) {
    if (other.empty()) return;
    reallocate(other.size_);
    append(other.begin(), other.end());
}

TokenTrees& TokenTrees::operator=(const TokenTrees& other) {
    // The copy is complete before the old trees go, so a failed allocation leaves this stream as
    // it was, and `other` may be nested in one of its groups.
    if (this != &other) *this = TokenTrees(other);
    return *this;
}

TokenTrees& TokenTrees::operator=(TokenTrees&& other) noexcept {
    if (this != &other) {
        if (data_) release();
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        block_bits_ = other.block_bits_;
        other.forget();
    }
    return *this;
}

// A sealed stream's trees own nothing: its storage goes without a visit.
void TokenTrees::release() noexcept {
    if (!sealed()) clear();
    free_storage();
}

// Destroys no trees, so they must be gone already or own nothing. Storage in a block is given up
// by one count; storage of its own is freed with capacity_, which must thus equal the count that
// was allocated.
void TokenTrees::free_storage() noexcept {
    if (TreeBlock* b = block())
        TreeBlock::drop(b);
    else if (data_)
        free_trees(data_, capacity_);
    forget();
}

// The groups' streams, sealed and not counted so far, become users of the
// block, as the trees may now change.
void TokenTrees::unseal() noexcept {
    block_bits_ &= ~kSealed;
    TreeBlock* const b = block();
    for (std::uint32_t i = 0; i < size_; ++i) {
        const Group* g = data_[i].group();
        // A stream without storage will never drop the block, so counting it would keep the block
        // alive for good.
        if (g && g->stream.trees().data()) ++b->users;
    }
}

void TokenTrees::clear() noexcept {
    open();
    // The bounds held apart, as no tree's destruction can reach this stream.
    TokenTree* const first = data_;
    TokenTree* const last = data_ + size_;
    size_ = 0;
    for (TokenTree* t = first; t != last; ++t)
        t->~TokenTree();
}

// The stream must not be empty, as size_ would wrap below zero.
void TokenTrees::pop_back() noexcept {
    open();
    data_[--size_].~TokenTree();
}

TokenTrees::iterator TokenTrees::erase(const_iterator at) {
    open();
    const auto i = static_cast<std::uint32_t>(at - data_);
    // Moves the later trees down one slot, which leaves the last one moved from for pop_back() to
    // destroy. Erasing index 1 of 4 moves 2 and 3 down and returns the new index 1; erasing the
    // last tree returns the end.
    for (std::uint32_t j = i; j + 1 < size_; ++j)
        data_[j] = std::move(data_[j + 1]);
    pop_back();
    return data_ + i;
}

void TokenTrees::reallocate(std::size_t n) {
    // Sizes are kept in 32 bits; no text that the lexer takes comes near.
    if (n > UINT32_MAX) throw std::bad_alloc();
    // Inner streams must be counted before they move out, as from then on they can outlive this
    // stream's use of the block.
    open();
    // Allocated before any tree moves, so a failure here leaves the trees in their old place.
    TokenTree* fresh = allocate_trees(n);
    for (std::uint32_t i = 0; i < size_; ++i) {
        ::new (static_cast<void*>(fresh + i)) TokenTree(std::move(data_[i]));
        data_[i].~TokenTree();
    }
    const std::uint32_t kept = size_;
    if (data_) {
        // The old slots are destroyed already. With size_ at 0, release() only gives up the
        // storage; it also resets the fields, which is why the size is kept aside.
        size_ = 0;
        release();
    }
    data_ = fresh;
    size_ = kept;
    capacity_ = static_cast<std::uint32_t>(n);
}

void TokenTrees::grow() {
    reallocate(capacity_ ? 2 * std::size_t{capacity_} : 4);
}

// `tree` is the caller's, not one of ours, so it stays where it is.
TokenTree& TokenTrees::grow_and_add(TokenTree&& tree) {
    grow();
    return *::new (static_cast<void*>(data_ + size_++)) TokenTree(std::move(tree));
}

void TokenTrees::push_back(const TokenTree& tree) {
    emplace_back(tree);
}
void TokenTrees::push_back(TokenTree&& tree) {
    emplace_back(std::move(tree));
}

void TokenTrees::append(const TokenTree* first, const TokenTree* last) {
    open();
    const auto n = static_cast<std::size_t>(last - first);
    // Compared as integers, since ordering pointers into unrelated arrays has no defined result.
    const auto at = reinterpret_cast<std::uintptr_t>(first);
    const auto ours = reinterpret_cast<std::uintptr_t>(data_);
    if (n && at >= ours && at < ours + sizeof(TokenTree) * size_) {
        // Trees of this stream: copied aside first, as growing moves them.
        TokenTrees copy;
        copy.reallocate(n);
        copy.append(first, last);
        append_moved(copy.begin(), copy.end());
        return;
    }
    // At least doubles, so that repeated appends stay cheap: with 3 trees in 4 slots, adding 3
    // reallocates to 8, while adding 10 reallocates to 13.
    if (size_ + n > capacity_) reallocate(at_least(size_ + n, 2 * std::size_t{capacity_}));
    for (; first != last; ++first)
        ::new (static_cast<void*>(data_ + size_++)) TokenTree(*first);
}

// The source trees are left moved from but still constructed, so their owner must still destroy
// them. They must not belong to this stream, as growing would move them away.
void TokenTrees::append_moved(TokenTree* first, TokenTree* last) {
    open();
    const auto n = static_cast<std::size_t>(last - first);
    if (size_ + n > capacity_) reallocate(at_least(size_ + n, 2 * std::size_t{capacity_}));
    for (; first != last; ++first)
        ::new (static_cast<void*>(data_ + size_++)) TokenTree(std::move(*first));
}

// Starts empty on `count` free slots of the block and adds itself as a user. Any storage held
// before is overwritten, not freed, so the stream must hold none.
void TokenTrees::use_block(TreeBlock* block, TokenTree* at, std::size_t count) noexcept {
    data_ = at;
    size_ = 0;
    capacity_ = static_cast<std::uint32_t>(count);
    block_bits_ = reinterpret_cast<std::uintptr_t>(block);
    ++block->users;
}

// Takes over `count` trees already built at `at`. Unlike use_block() it leaves the user count
// alone: the caller must have counted this stream, unless it sits inside a sealed one. The seal
// flag shares a word with the block's address.
void TokenTrees::adopt_block(TreeBlock* block, TokenTree* at, std::size_t count,
                             bool sealed) noexcept {
    data_ = at;
    size_ = static_cast<std::uint32_t>(count);
    capacity_ = static_cast<std::uint32_t>(count);
    block_bits_ = reinterpret_cast<std::uintptr_t>(block) | (sealed ? kSealed : 0);
}

// Returns the first free slot, with size_ unchanged: the trees built there do not belong to the
// stream until its size is raised.
TokenTree* TokenTrees::room_for(std::size_t count) {
    open();
    reserve(std::size_t{size_} + count);
    return data_ + size_;
}

bool operator==(const TokenTrees& a, const TokenTrees& b) {
    if (a.size_ != b.size_) return false;
    for (std::uint32_t i = 0; i < a.size_; ++i)
        if (!(a.data_[i] == b.data_[i])) return false;
    return true;
}

// The streams nested deeper than kDropDepth, left for later, each in a
// group of its own: a stream of trees is the one vector compiled here.
struct TokenStream::DropQueue {
    TokenTrees deeper;
};

void TokenStream::drop_groups() noexcept {
    DropQueue queue;
    drop_nested(trees_, 0, queue);
    while (!queue.deeper.empty()) {
        // Moved out before the pop, which would otherwise destroy the stream along with its group.
        // Depth restarts at 0 for each queued stream, so recursion stays bounded, and the loop
        // ends with the queue empty.
        TokenTrees trees = std::move(queue.deeper.back().group()->stream.trees_);
        queue.deeper.pop_back();
        drop_nested(trees, 0, queue);
    }
}

// Destroys the trees of `trees` and frees its storage, in one visit of the
// trees: a group's own trees go first, after which nothing of the group is
// left to destroy, and a mark holds nothing to free. Streams nested deeper
// than kDropDepth below are left to `queue`, so that no tree that a host
// built, however deep, can exhaust the stack.
void TokenStream::drop_nested(TokenTrees& trees, int depth, DropQueue& queue) noexcept {
    if (trees.sealed()) {
        trees.free_storage();
        return;
    }
    TokenTree* const first = trees.data_;
    TokenTree* const last = first + trees.size_;
    trees.size_ = 0;
    for (TokenTree* t = first; t != last; ++t) {
        switch (t->kind()) {
            case TokenTree::Kind::Punct:
                break;
            case TokenTree::Kind::Group: {
                TokenTrees& inner = t->group()->stream.trees_;
                if (!inner.data_) break;
                // The move leaves `inner` without storage, just as the recursive call does, so in
                // both cases the group needs no destructor call.
                if (depth >= kDropDepth)
                    queue.deeper
                        .emplace_back(std::in_place_type<Group>, Delimiter::None, Span{}, Span{},
                                      Span{})
                        .group()
                        ->stream.trees_ = std::move(inner);
                else
                    drop_nested(inner, depth + 1, queue);
                break;
            }
            case TokenTree::Kind::Ident:
            case TokenTree::Kind::Literal:
                t->~TokenTree();
                break;
        }
    }
    trees.free_storage();
}

TokenStream& TokenStream::operator=(const TokenStream& other) {
    if (this != &other) *this = TokenStream(other);
    return *this;
}

TokenStream& TokenStream::operator=(TokenStream&& other) noexcept = default;

void TokenStream::push(TokenTree tree) {
    trees_.push_back(std::move(tree));
}

void TokenStream::append(const TokenStream& other) {
    trees_.append(other.trees_.begin(), other.trees_.end());
}

void TokenStream::append(TokenStream&& other) {
    // An empty stream takes the other's storage whole, with no tree moved one by one.
    if (trees_.empty()) {
        trees_ = std::move(other.trees_);
        return;
    }
    trees_.append_moved(other.trees_.begin(), other.trees_.end());
}

bool operator==(const TokenStream& a, const TokenStream& b) {
    return a.trees_ == b.trees_;
}

TokenTree& TokenTree::operator=(const TokenTree& other) {
    if (this != &other) {
        // Copied first because `other` may lie inside this tree's own group, which the assignment
        // frees.
        TokenTree copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TokenTree& TokenTree::operator=(TokenTree&& other) noexcept {
    if (this == &other) return *this;
    if (kind_ == other.kind_) {
        switch (kind_) {
            case Kind::Group:
                u_.group = std::move(other.u_.group);
                break;
            case Kind::Ident:
                u_.ident = std::move(other.u_.ident);
                break;
            case Kind::Punct:
                u_.punct = other.u_.punct;
                break;
            case Kind::Literal:
                u_.literal = std::move(other.u_.literal);
                break;
        }
        return *this;
    }
    // The union holds one member at a time: the old one must be destroyed while kind_ still names
    // it, and only then can the new kind be set and its member built.
    destroy();
    kind_ = other.kind_;
    construct_from(std::move(other));
    return *this;
}

bool operator==(const TokenTree& a, const TokenTree& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case TokenTree::Kind::Group:
            return a.u_.group == b.u_.group;
        case TokenTree::Kind::Ident:
            return a.u_.ident == b.u_.ident;
        case TokenTree::Kind::Punct:
            return a.u_.punct == b.u_.punct;
        case TokenTree::Kind::Literal:
            return a.u_.literal == b.u_.literal;
    }
    return false;
}

Span TokenTree::span() const {
    switch (kind_) {
        case Kind::Group:
            return u_.group.span;
        case Kind::Ident:
            return u_.ident.span;
        case Kind::Punct:
            return u_.punct.span;
        case Kind::Literal:
            return u_.literal.span;
    }
    return Span{};
}

// A group's delimiters get the span too, but the trees inside it keep theirs.
void TokenTree::set_span(Span span) {
    switch (kind_) {
        case Kind::Group:
            u_.group.span = span;
            u_.group.span_open = span;
            u_.group.span_close = span;
            break;
        case Kind::Ident:
            u_.ident.span = span;
            break;
        case Kind::Punct:
            u_.punct.span = span;
            break;
        case Kind::Literal:
            u_.literal.span = span;
            break;
    }
}

// A raw identifier does not match, even when its text is equal.
bool TokenTree::is_ident(std::string_view text) const {
    const Ident* i = ident();
    return i && !i->raw && i->text == text;
}

// Spacing is ignored, so the first mark of a joined operator matches as well.
bool TokenTree::is_punct(char ch) const {
    const Punct* p = punct();
    return p && p->ch == ch;
}

bool TokenTree::is_group(Delimiter d) const {
    const Group* g = group();
    return g && g->delimiter == d;
}

}  // namespace tarvo::syntax
