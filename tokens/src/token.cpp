#include "tarvo/tokens/token.hpp"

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
    // stream ends here too): those go without the worklist.
    bool nested = false;
    for (const auto& t : trees_)
        if (const Group* g = t.group(); g && !g->stream.trees_.empty()) {
            nested = true;
            break;
        }
    if (!nested) return;
    std::vector<std::vector<TokenTree>> pending;
    auto take_groups = [&pending](std::vector<TokenTree>& trees) {
        for (auto& t : trees)
            if (Group* g = t.group(); g && !g->stream.trees_.empty())
                pending.push_back(std::move(g->stream.trees_));
    };
    take_groups(trees_);
    while (!pending.empty()) {
        std::vector<TokenTree> trees = std::move(pending.back());
        pending.pop_back();
        take_groups(trees);
    }  // each level is freed here with its groups already emptied
}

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

Span TokenTree::span() const {
    return std::visit([](const auto& t) { return t.span; }, v_);
}

void TokenTree::set_span(Span span) {
    std::visit(
        [span](auto& t) {
            t.span = span;
            if constexpr (std::is_same_v<std::decay_t<decltype(t)>, Group>) {
                t.span_open = span;
                t.span_close = span;
            }
        },
        v_);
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
