// Destroying and copying expressions along the left spine of a chain in a
// loop, so that `a + b + ... + z` with many thousand operators needs no
// stack in proportion to its length.
#include <vector>

#include "expr_spine.hpp"
#include "tarvo/syntax/stmt.hpp"

namespace tarvo::syntax {

namespace expr_detail {

namespace {

template <typename N>
Box<Expr>* spine_of(N& n) {
    if constexpr (std::is_same_v<N, ExprBinary>) {
        return &n.left;
    } else if constexpr (std::is_same_v<N, ExprCast> || std::is_same_v<N, ExprIndex> ||
                         std::is_same_v<N, ExprTry>) {
        return &n.expr;
    } else if constexpr (std::is_same_v<N, ExprField> || std::is_same_v<N, ExprAwait>) {
        return &n.base;
    } else if constexpr (std::is_same_v<N, ExprMethodCall>) {
        return &n.receiver;
    } else if constexpr (std::is_same_v<N, ExprCall>) {
        return &n.func;
    } else if constexpr (std::is_same_v<N, ExprRange>) {
        return n.start ? &*n.start : nullptr;
    } else {
        return nullptr;
    }
}

// A copy of the chain link `e` whose spine child is `child`; every other
// part is copied.
Expr relink(const Expr& e, Box<Expr> child) {
    Expr::Variant node = std::visit(
        [&child](const auto& n) -> Expr::Variant {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, ExprBinary>) {
                return ExprBinary{std::move(child), n.op, n.op_token, n.right};
            } else if constexpr (std::is_same_v<N, ExprCast>) {
                return ExprCast{std::move(child), n.as_token, n.ty};
            } else if constexpr (std::is_same_v<N, ExprIndex>) {
                return ExprIndex{std::move(child), n.bracket, n.index};
            } else if constexpr (std::is_same_v<N, ExprTry>) {
                return ExprTry{std::move(child), n.question};
            } else if constexpr (std::is_same_v<N, ExprField>) {
                return ExprField{std::move(child), n.dot, n.member};
            } else if constexpr (std::is_same_v<N, ExprAwait>) {
                return ExprAwait{std::move(child), n.dot, n.await_token};
            } else if constexpr (std::is_same_v<N, ExprMethodCall>) {
                return ExprMethodCall{std::move(child), n.dot,   n.method,
                                      n.turbofish,      n.paren, n.args};
            } else if constexpr (std::is_same_v<N, ExprCall>) {
                return ExprCall{std::move(child), n.paren, n.args};
            } else if constexpr (std::is_same_v<N, ExprRange>) {
                return ExprRange{std::move(child), n.limits, n.end};
            } else {
                return n;  // not a chain link: never reached
            }
        },
        e.node);
    return Expr{e.attrs, std::move(node)};
}

}  // namespace

Box<Expr>* spine_box(Expr& e) {
    Box<Expr>* box = std::visit([](auto& n) { return spine_of(n); }, e.node);
    // A moved-from box holds no value; operator-> gives its raw pointer.
    if (box && box->operator->() == nullptr) return nullptr;
    return box;
}

const Expr* spine_child(const Expr& e) {
    Box<Expr>* box = spine_box(const_cast<Expr&>(e));
    return box ? box->operator->() : nullptr;
}

}  // namespace expr_detail

using expr_detail::spine_box;
using expr_detail::spine_child;

Expr::~Expr() {
    Box<Expr>* child = spine_box(*this);
    if (!child) return;
    // Detach each link's child before the link goes, so that every link is
    // destroyed with an empty spine.
    Box<Expr> next = std::move(*child);
    while (Box<Expr>* grandchild = spine_box(*next)) {
        Box<Expr> after = std::move(*grandchild);
        next = std::move(after);
    }
}

Expr::Expr(const Expr& other) {
    std::vector<const Expr*> spine{&other};
    while (const Expr* c = spine_child(*spine.back()))
        spine.push_back(c);
    Expr built{spine.back()->attrs, spine.back()->node};
    for (std::size_t i = spine.size() - 1; i-- > 0;)
        built = expr_detail::relink(*spine[i], Box<Expr>(std::move(built)));
    attrs = std::move(built.attrs);
    node = std::move(built.node);
}

Expr& Expr::operator=(const Expr& other) {
    if (this != &other) *this = Expr(other);
    return *this;
}

}  // namespace tarvo::syntax
