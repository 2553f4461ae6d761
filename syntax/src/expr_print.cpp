// Printing expressions back to their tokens.
#include <vector>

#include "expr_spine.hpp"
#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/stmt.hpp"

namespace tarvo::syntax {

namespace {

using syntax::to_tokens;

// The elements go into a stream of their own, because `surround` wraps finished contents in the
// delimiter pair. The other bracketed nodes work the same way.
void print(const ExprArray& e, TokenStream& out) {
    e.bracket.surround(out, tokens_of(e.elems));
}
void print(const ExprRepeat& e, TokenStream& out) {
    // `[x; n]` has three parts inside one pair of brackets, so they are joined in `inner` before
    // the pair is put around them.
    TokenStream inner;
    to_tokens(e.expr, inner);
    inner.push(e.semi);
    to_tokens(e.len, inner);
    e.bracket.surround(out, std::move(inner));
}
void print(const ExprAsync& e, TokenStream& out) {
    out.push(e.async_token);
    to_tokens(e.move_token, out);
    to_tokens(e.block, out);
}
// Chain links print only what follows their spine child; Expr::to_tokens
// prints the spine itself, innermost first.
void print(const ExprAwait& e, TokenStream& out) {
    out.push(e.dot);
    out.push(e.await_token);
}
// The left operand is the spine child and has been printed by the time this runs. For `a + b` only
// `+ b` is written here; printing `left` as well would repeat it.
void print(const ExprBinary& e, TokenStream& out) {
    e.op_token.to_tokens(out);
    to_tokens(e.right, out);
}
void print(const ExprBlock& e, TokenStream& out) {
    to_tokens(e.label, out);
    to_tokens(e.block, out);
}
// The label goes before the value, as in `break 'a x`; the other order would not parse back.
void print(const ExprBreak& e, TokenStream& out) {
    out.push(e.break_token);
    to_tokens(e.label, out);
    to_tokens(e.expr, out);
}
// The called expression is the spine child, so for `f(x)` only `(x)` is written here.
void print(const ExprCall& e, TokenStream& out) {
    e.paren.surround(out, tokens_of(e.args));
}
void print(const ExprCast& e, TokenStream& out) {
    out.push(e.as_token);
    to_tokens(e.ty, out);
}
// The qualifiers have a fixed order in the source, `for<'a>`, `const`, `static`, `async`, `move`,
// and all stand before the opening bar. Changing the order of these calls gives tokens that no
// longer parse as a closure.
void print(const ExprClosure& e, TokenStream& out) {
    to_tokens(e.lifetimes, out);
    to_tokens(e.const_token, out);
    to_tokens(e.static_token, out);
    to_tokens(e.async_token, out);
    to_tokens(e.move_token, out);
    e.open.to_tokens(out);
    e.inputs.to_tokens(out);
    to_tokens(e.close, out);
    e.output.to_tokens(out);
    to_tokens(e.body, out);
}
void print(const ExprConst& e, TokenStream& out) {
    out.push(e.const_token);
    to_tokens(e.block, out);
}
void print(const ExprContinue& e, TokenStream& out) {
    out.push(e.continue_token);
    to_tokens(e.label, out);
}
void print(const ExprField& e, TokenStream& out) {
    to_tokens(e.dot, out);
    e.member.to_tokens(out);
}
void print(const ExprForLoop& e, TokenStream& out) {
    to_tokens(e.label, out);
    out.push(e.for_token);
    to_tokens(e.pat, out);
    out.push(e.in_token);
    to_tokens(e.expr, out);
    to_tokens(e.body, out);
}
void print(const ExprGroup& e, TokenStream& out) {
    e.group.surround(out, tokens_of(e.expr));
}
// The `else` keyword and its branch are printed independently, so a node has to hold both or
// neither for the result to be valid.
void print(const ExprIf& e, TokenStream& out) {
    out.push(e.if_token);
    to_tokens(e.cond, out);
    to_tokens(e.then_branch, out);
    to_tokens(e.else_token, out);
    to_tokens(e.else_branch, out);
}
void print(const ExprIndex& e, TokenStream& out) {
    e.bracket.surround(out, tokens_of(e.index));
}
void print(const ExprInfer& e, TokenStream& out) {
    out.push(e.underscore);
}
void print(const ExprLet& e, TokenStream& out) {
    out.push(e.let_token);
    to_tokens(e.pat, out);
    e.eq.to_tokens(out);
    to_tokens(e.expr, out);
}
void print(const ExprLit& e, TokenStream& out) {
    e.lit.to_tokens(out);
}
void print(const ExprLoop& e, TokenStream& out) {
    to_tokens(e.label, out);
    out.push(e.loop_token);
    to_tokens(e.body, out);
}
void print(const ExprMacro& e, TokenStream& out) {
    e.mac.to_tokens(out);
}
void print(const ExprMatch& e, TokenStream& out) {
    out.push(e.match_token);
    to_tokens(e.expr, out);
    TokenStream inner;
    // Inner attributes must stand before the first arm inside the braces. The attributes in front
    // of `match` are not handled here: `Expr::to_tokens` writes those.
    to_tokens(e.inner_attrs, inner);
    to_tokens(e.arms, inner);
    e.brace.surround(out, std::move(inner));
}
// The receiver is already out, so `x.f::<T>(a)` adds `.f::<T>(a)` here.
void print(const ExprMethodCall& e, TokenStream& out) {
    out.push(e.dot);
    out.push(e.method);
    to_tokens(e.turbofish, out);
    e.paren.surround(out, tokens_of(e.args));
}
void print(const ExprParen& e, TokenStream& out) {
    e.paren.surround(out, tokens_of(e.expr));
}
void print(const ExprPath& e, TokenStream& out) {
    to_tokens(e.qself, out);
    e.path.to_tokens(out);
}
// The start, when there is one, is the spine child: for `a..b` this writes `..b`. A range without
// a start has no spine child, so it is itself the innermost link and is printed first.
void print(const ExprRange& e, TokenStream& out) {
    e.limits.to_tokens(out);
    to_tokens(e.end, out);
}
void print(const ExprRawAddr& e, TokenStream& out) {
    out.push(e.and_token);
    out.push(e.raw_token);
    // `&raw` must be followed by `const` or `mut`, so this token is pushed unconditionally, unlike
    // the optional `mut` of a plain reference.
    out.push(e.mutability);
    to_tokens(e.expr, out);
}
void print(const ExprReference& e, TokenStream& out) {
    out.push(e.and_token);
    to_tokens(e.mut_token, out);
    to_tokens(e.expr, out);
}
void print(const ExprReturn& e, TokenStream& out) {
    out.push(e.return_token);
    to_tokens(e.expr, out);
}
void print(const ExprStruct& e, TokenStream& out) {
    to_tokens(e.qself, out);
    e.path.to_tokens(out);
    TokenStream inner;
    // The base of a struct update comes last within the braces, as in `S { a: 1, ..b }`, so the
    // fields are written before `dot2` and `rest`.
    e.fields.to_tokens(inner);
    to_tokens(e.dot2, inner);
    to_tokens(e.rest, inner);
    e.brace.surround(out, std::move(inner));
}
void print(const ExprTry& e, TokenStream& out) {
    out.push(e.question);
}
// The comma that tells `(a,)` from `(a)` has to come out of `elems`; nothing is added here.
void print(const ExprTuple& e, TokenStream& out) {
    e.paren.surround(out, tokens_of(e.elems));
}
// A prefix operator is no spine link, since its own token comes before the operand. The operand is
// therefore printed by recursion, one nested call for each operator.
void print(const ExprUnary& e, TokenStream& out) {
    out.push(e.op_token);
    to_tokens(e.expr, out);
}
void print(const ExprUnsafe& e, TokenStream& out) {
    out.push(e.unsafe_token);
    to_tokens(e.block, out);
}
void print(const ExprWhile& e, TokenStream& out) {
    to_tokens(e.label, out);
    out.push(e.while_token);
    to_tokens(e.cond, out);
    to_tokens(e.body, out);
}

}  // namespace

void Label::to_tokens(TokenStream& out) const {
    name.to_tokens(out);
    out.push(colon);
}

// The pieces follow the source order `pat if guard => body,`. The guard and its `if` are separate
// fields, so they must be set together.
void Arm::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(pat, out);
    syntax::to_tokens(if_token, out);
    syntax::to_tokens(guard, out);
    fat_arrow.to_tokens(out);
    syntax::to_tokens(body, out);
    syntax::to_tokens(comma, out);
}

void FieldValue::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    member.to_tokens(out);
    syntax::to_tokens(colon, out);
    syntax::to_tokens(expr, out);
}

// Collects the chain from the outermost node inward, then prints it in reverse, so a long chain
// costs vector entries and not stack. For `a.b + c` the spine is the binary, the field and the
// path `a`; printing from the back gives `a`, then `.b`, then `+ c`.
void Expr::to_tokens(TokenStream& out) const {
    std::vector<const Expr*> spine{this};
    while (const Expr* c = expr_detail::spine_child(*spine.back()))
        spine.push_back(c);
    // The attributes of every link come first: each link's tokens start
    // with its own attributes, then its spine child's tokens.
    for (const Expr* e : spine)
        syntax::to_tokens(e->attrs, out);
    // The test reads `i` before the decrement, so the body sees `size - 1` down to 0 and the
    // unsigned index is never used after wrapping.
    for (std::size_t i = spine.size(); i-- > 0;)
        std::visit([&out](const auto& e) { print(e, out); }, spine[i]->node);
}

// The views refer to string literals, so they stay valid for the whole run. With no `default`
// label, a compiler that warns about unhandled enumerators can point out an operator added later.
std::string_view binop_text(BinOp op) {
    switch (op) {
        case BinOp::Add:
            return "+";
        case BinOp::Sub:
            return "-";
        case BinOp::Mul:
            return "*";
        case BinOp::Div:
            return "/";
        case BinOp::Rem:
            return "%";
        case BinOp::And:
            return "&&";
        case BinOp::Or:
            return "||";
        case BinOp::BitXor:
            return "^";
        case BinOp::BitAnd:
            return "&";
        case BinOp::BitOr:
            return "|";
        case BinOp::Shl:
            return "<<";
        case BinOp::Shr:
            return ">>";
        case BinOp::Eq:
            return "==";
        case BinOp::Lt:
            return "<";
        case BinOp::Le:
            return "<=";
        case BinOp::Ne:
            return "!=";
        case BinOp::Ge:
            return ">=";
        case BinOp::Gt:
            return ">";
        case BinOp::Assign:
            return "=";
        case BinOp::AddAssign:
            return "+=";
        case BinOp::SubAssign:
            return "-=";
        case BinOp::MulAssign:
            return "*=";
        case BinOp::DivAssign:
            return "/=";
        case BinOp::RemAssign:
            return "%=";
        case BinOp::BitXorAssign:
            return "^=";
        case BinOp::BitAndAssign:
            return "&=";
        case BinOp::BitOrAssign:
            return "|=";
        case BinOp::ShlAssign:
            return "<<=";
        case BinOp::ShrAssign:
            return ">>=";
    }
    // Reached only when the value matches none of the enumerators above, for instance after a cast
    // from an integer.
    return "?";
}

}  // namespace tarvo::syntax
