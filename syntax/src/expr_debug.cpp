// The structure printer that tests read precedence from.
#include "tarvo/syntax/expr.hpp"
#include "tarvo/syntax/print.hpp"

namespace tarvo::syntax {

namespace {

std::string source(const TokenStream& tokens) {
    return to_compact_source(tokens);
}

// Separates arguments with `, ` whatever the source spacing was; a trailing comma is not shown.
std::string list(const Punctuated<Box<Expr>>& args) {
    std::string s;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) s += ", ";
        s += debug_structure(*args[i]);
    }
    return s;
}

std::string member(const Member& m) {
    if (const Ident* id = std::get_if<Ident>(&m.v)) return id->text;
    return std::to_string(std::get<Member::Index>(m.v).value);
}

std::string unop(UnOp op) {
    switch (op) {
        case UnOp::Deref:
            return "*";
        case UnOp::Not:
            return "!";
        case UnOp::Neg:
            return "-";
    }
    return "?";
}

// Puts parentheses around each operator form and recurses through `debug_structure`, so the
// grouping shows in the text: `a + b * c` gives `(a + (b * c))`, and `-a.b` gives `(-(a.b))`.
// Forms without a case here print as plain source.
std::string describe(const Expr& e) {
    if (auto* b = e.as<ExprBinary>())
        return "(" + debug_structure(*b->left) + " " + std::string(binop_text(b->op)) + " " +
               debug_structure(*b->right) + ")";
    if (auto* u = e.as<ExprUnary>()) return "(" + unop(u->op) + debug_structure(*u->expr) + ")";
    if (auto* r = e.as<ExprReference>())
        return std::string("(&") + (r->mut_token ? "mut " : "") + debug_structure(*r->expr) + ")";
    if (auto* c = e.as<ExprCast>())
        return "(" + debug_structure(*c->expr) + " as " + source(tokens_of(c->ty)) + ")";
    if (auto* t = e.as<ExprTry>()) return "(" + debug_structure(*t->expr) + "?)";
    if (auto* a = e.as<ExprAwait>()) return "(" + debug_structure(*a->base) + ".await)";
    if (auto* f = e.as<ExprField>())
        return "(" + debug_structure(*f->base) + "." + member(f->member) + ")";
    if (auto* m = e.as<ExprMethodCall>())
        return "(" + debug_structure(*m->receiver) + "." + m->method.text + "(" + list(m->args) +
               "))";
    if (auto* c = e.as<ExprCall>())
        return "(" + debug_structure(*c->func) + "(" + list(c->args) + "))";
    if (auto* i = e.as<ExprIndex>())
        return "(" + debug_structure(*i->expr) + "[" + debug_structure(*i->index) + "])";
    // Either end may be absent, so `..` alone prints as `(..)` and `a..` as `(a..)`.
    if (auto* r = e.as<ExprRange>()) {
        std::string s = "(";
        if (r->start) s += debug_structure(**r->start);
        s += r->limits.text();
        if (r->end) s += debug_structure(**r->end);
        return s + ")";
    }
    // Source parentheses add a pair of their own, so `(a + b)` prints as `((a + b))` and differs
    // from an unparenthesised sum.
    if (auto* p = e.as<ExprParen>()) return "(" + debug_structure(*p->expr) + ")";
    if (auto* l = e.as<ExprLet>())
        return "(let " + source(tokens_of(l->pat)) + " = " + debug_structure(*l->expr) + ")";
    if (auto* r = e.as<ExprReturn>())
        return r->expr ? "(return " + debug_structure(**r->expr) + ")" : "return";
    // Only the bars with the parameters between them are printed as source; the body goes through
    // the recursion, so its grouping is visible too.
    if (auto* c = e.as<ExprClosure>()) {
        TokenStream head;
        c->open.to_tokens(head);
        c->inputs.to_tokens(head);
        syntax::to_tokens(c->close, head);
        return "(" + source(head) + " " + debug_structure(*c->body) + ")";
    }
    TokenStream tokens;
    // Rebuilt with an empty attribute list, because `debug_structure` has already printed the
    // attributes and they would otherwise appear twice.
    Expr bare{{}, e.node};
    bare.to_tokens(tokens);
    return source(tokens);
}

}  // namespace

// Attributes come first, each followed by a space, and stand outside the parentheses of the
// expression they belong to. Nested expressions pass through here again, so theirs appear at their
// own place.
std::string debug_structure(const Expr& e) {
    std::string s;
    for (const Attribute& a : e.attrs)
        s += source(tokens_of(a)) + " ";
    return s + describe(e);
}

}  // namespace tarvo::syntax
