// Operators: precedence climbing over binary operators, casts and ranges.
// Left-associative chains are read in a loop, however long (up to
// kMaxChainLength operators); only right operands that climb to a stronger
// operator recurse, and those recursions count depth.
#include <array>

#include "grammar_internal.hpp"

namespace tarvo::syntax::grammar {

namespace {

struct op_OpInfo {
    std::string_view text;
    Prec prec;
};

// Longest marks first: a shorter text matches the start of a longer one.
constexpr std::array<op_OpInfo, 29> op_kOps = {{
    {"<<=", Prec::Assign}, {">>=", Prec::Assign}, {"&&", Prec::And},     {"||", Prec::Or},
    {"<<", Prec::Shift},   {">>", Prec::Shift},   {"==", Prec::Compare}, {"!=", Prec::Compare},
    {"<=", Prec::Compare}, {">=", Prec::Compare}, {"+=", Prec::Assign},  {"-=", Prec::Assign},
    {"*=", Prec::Assign},  {"/=", Prec::Assign},  {"%=", Prec::Assign},  {"^=", Prec::Assign},
    {"&=", Prec::Assign},  {"|=", Prec::Assign},  {"+", Prec::Sum},      {"-", Prec::Sum},
    {"*", Prec::Product},  {"/", Prec::Product},  {"%", Prec::Product},  {"^", Prec::BitXor},
    {"&", Prec::BitAnd},   {"|", Prec::BitOr},    {"<", Prec::Compare},  {">", Prec::Compare},
    {"=", Prec::Assign},
}};

// What no operator is: no operator binds with Prec::Any, the floor of a
// whole expression, so it stands for "none here" without an optional type
// of its own.
constexpr op_OpInfo op_kNone = {{}, Prec::Any};

// The binary operator here, or op_kNone; `=>`, `..` and `...` are none.
op_OpInfo op_peek_binop(const ParseStream& input) {
    auto p = input.cursor().punct();
    if (!p) return op_kNone;
    if (input.peek_punct("=>") || input.peek_punct("..")) return op_kNone;
    for (const op_OpInfo& info : op_kOps) {
        if (info.text[0] == p.value->ch && input.peek_punct(info.text)) return info;
    }
    return op_kNone;
}

// The strength of the operator here for the climbing loop, `as` and ranges
// included; Prec::Any when none follows.
Prec op_peek_prec(const ParseStream& input) {
    if (input.peek_keyword("as")) return Prec::Cast;
    if (input.peek_punct("..") && !input.peek_punct("...")) return Prec::Range;
    return op_peek_binop(input).prec;
}

Prec op_next_prec(Prec p) {
    return static_cast<Prec>(static_cast<int>(p) + 1);
}

// `..` or `..=` and the optional end, after the start that began at `m`
// (or with none).
Check op_range(ParseStream& input, Ctx ctx, TreeMark m) {
    bool closed = input.peek_punct("..=");
    input.skip_punct(closed ? "..=" : "..");
    if (closed || can_begin_expr(input, ctx)) TARVO_TRY_UNIT(prec(input, ctx, Prec::Or));
    input.finish(NodeKind::ExprRange, m);
    return Unit{};
}

// The right operand of a binary operator: `a = ..b` takes a range.
Check op_operand(ParseStream& input, Ctx ctx, Prec op) {
    if (op < Prec::Range && input.peek_punct("..") && !input.peek_punct("..."))
        return op_range(input, ctx, input.mark());
    return unary(input, ctx);
}

}  // namespace

void skip_lit(ParseStream& input) {
    if (auto l = input.cursor().literal()) {
        input.set_cursor(l.rest);
    } else if (auto i = input.cursor().ident()) {
        input.set_cursor(i.rest);
    }
}

Check prec(ParseStream& input, Ctx ctx, Prec min) {
    TreeMark m = input.mark();
    if (input.peek_punct("..") && !input.peek_punct("...") && min <= Prec::Range) {
        TARVO_TRY_UNIT(op_range(input, ctx, m));
        return binary_rest(input, ctx, m, min);
    }
    TARVO_TRY_UNIT(unary(input, ctx));
    return binary_rest(input, ctx, m, min);
}

Check binary_rest(ParseStream& input, Ctx ctx, TreeMark lhs, Prec min) {
    std::size_t links = 0;
    bool after_range = false;
    for (;;) {
        Prec p = op_peek_prec(input);
        if (p == Prec::Any || p < min) break;
        if (++links > kMaxChainLength) return input.fail_at(input.span(), kChainMessage);
        if (p == Prec::Range) {
            // Ranges do not associate: `a..b..c` leaves the second `..`.
            if (after_range) break;
            TARVO_TRY_UNIT(op_range(input, ctx, lhs));
            after_range = true;
            continue;
        }
        if (p == Prec::Cast) {
            input.skip_keyword("as");
            TARVO_TRY_UNIT(type_no_bounds(input));
            input.finish(NodeKind::ExprCast, lhs);
        } else {
            op_OpInfo op = op_peek_binop(input);
            input.skip_punct(op.text);
            TreeMark rhs = input.mark();
            TARVO_TRY_UNIT(op_operand(input, ctx, op.prec));
            for (;;) {
                Prec next = op_peek_prec(input);
                if (next == Prec::Any) break;
                if (op.prec == Prec::Compare && next == Prec::Compare)
                    return input.fail("comparison operators cannot be chained");
                bool climb = next > op.prec || (op.prec == Prec::Assign && next == Prec::Assign);
                if (!climb) break;
                // Right operands climb by recursion (`a = b = c`), so each is a level.
                DepthGuard guard;
                TARVO_TRY_UNIT(input.check_enter(guard));
                Prec floor = op.prec == Prec::Assign ? Prec::Assign : op_next_prec(op.prec);
                TARVO_TRY_UNIT(binary_rest(input, ctx, rhs, floor));
            }
            input.finish(op.text == "=" ? NodeKind::ExprAssign : NodeKind::ExprBinary, lhs);
        }
        after_range = false;
    }
    return Unit{};
}

Check expr(ParseStream& input) {
    return prec(input, Ctx{}, Prec::Any);
}

Check expr_no_struct(ParseStream& input) {
    return prec(input, Ctx{false}, Prec::Any);
}

bool peek_lit(const ParseStream& input) {
    return input.peek_lit() || input.peek_keyword("true") || input.peek_keyword("false");
}

bool peek_const_argument(const ParseStream& input) {
    return peek_lit(input) || (input.peek_punct('-') && input.peek_lit(1)) ||
           input.peek_group(Delimiter::Brace);
}

Check const_argument(ParseStream& input) {
    TreeMark m = input.mark();
    if (input.peek_group(Delimiter::Brace)) {
        TARVO_TRY_UNIT(block(input));
        input.finish(NodeKind::ExprBlock, m);
        return Unit{};
    }
    if (peek_const_argument(input)) return pattern_bound(input);
    TARVO_TRY_UNIT(qpath(input, PathStyle::Expr));
    input.finish(NodeKind::ExprPath, m);
    return Unit{};
}

Check pattern_bound(ParseStream& input) {
    TreeMark m = input.mark();
    if (input.peek_punct('-')) {
        input.skip_punct('-');
        if (!input.peek_lit()) return input.fail("expected literal");
        TreeMark lit = input.mark();
        skip_lit(input);
        input.finish(NodeKind::ExprLit, lit);
        input.finish(NodeKind::ExprUnary, m);
        return Unit{};
    }
    if (peek_lit(input)) {
        skip_lit(input);
        input.finish(NodeKind::ExprLit, m);
        return Unit{};
    }
    if (!input.peek_punct('<') && !peek_path(input)) return input.fail("expected pattern");
    TARVO_TRY_UNIT(qpath(input, PathStyle::Expr));
    input.finish(NodeKind::ExprPath, m);
    return Unit{};
}

}  // namespace tarvo::syntax::grammar

namespace tarvo::syntax {

Result<Expr, Error> Expr::parse(ParseStream& input) {
    Cursor begin = input.cursor();
    if (!grammar::expr(input)) return err(input.take_error());
    return Expr{input.tokens_since(begin)};
}

}  // namespace tarvo::syntax
