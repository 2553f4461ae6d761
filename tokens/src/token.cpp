#include "tarvo/tokens/token.hpp"

#include <new>
#include <utility>

namespace tarvo::syntax {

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

TokenStream::~TokenStream() {
    // Most streams hold no group with trees of its own (every group's own
    // stream ends here too): those go without any of this.
    bool nested = false;
    for (const auto& t : trees_)
        if (const Group* g = t.group(); g && !g->stream.trees_.empty()) {
            nested = true;
            break;
        }
    if (!nested) return;
    std::vector<std::vector<TokenTree>> deeper;
    drop_nested(trees_, 0, deeper);
    while (!deeper.empty()) {
        std::vector<TokenTree> trees = std::move(deeper.back());
        deeper.pop_back();
        drop_nested(trees, 0, deeper);
    }
}

// Frees the trees of the groups in `trees`, each group's own first, so that
// every stream is freed with its groups already emptied. Streams nested
// deeper than kDropDepth below are left to `deeper`, so that no tree that a
// host built, however deep, can exhaust the stack.
void TokenStream::drop_nested(std::vector<TokenTree>& trees, int depth,
                              std::vector<std::vector<TokenTree>>& deeper) {
    for (auto& t : trees) {
        Group* g = t.group();
        if (!g || g->stream.trees_.empty()) continue;
        if (depth >= kDropDepth) {
            deeper.push_back(std::move(g->stream.trees_));
            continue;
        }
        std::vector<TokenTree> inner = std::move(g->stream.trees_);
        drop_nested(inner, depth + 1, deeper);
    }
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
    trees_.insert(trees_.end(), other.trees_.begin(), other.trees_.end());
}

void TokenStream::append(TokenStream&& other) {
    if (trees_.empty()) {
        trees_ = std::move(other.trees_);
        return;
    }
    trees_.insert(trees_.end(), std::make_move_iterator(other.trees_.begin()),
                  std::make_move_iterator(other.trees_.end()));
}

bool operator==(const TokenStream& a, const TokenStream& b) {
    return a.trees_ == b.trees_;
}

TokenTree& TokenTree::operator=(const TokenTree& other) {
    if (this != &other) {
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

bool TokenTree::is_ident(std::string_view text) const {
    const Ident* i = ident();
    return i && !i->raw && i->text == text;
}

bool TokenTree::is_punct(char ch) const {
    const Punct* p = punct();
    return p && p->ch == ch;
}

bool TokenTree::is_group(Delimiter d) const {
    const Group* g = group();
    return g && g->delimiter == d;
}

}  // namespace tarvo::syntax
