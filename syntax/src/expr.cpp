// Operators: precedence climbing over binary operators, prefix operators,
// postfix chains and ranges. Left-associative chains are built in a loop,
// however long (up to kMaxChainLength operators); only right operands that
// climb to a stronger operator recurse, and those recursions count depth.
#include <array>
#include <vector>

#include "expr_parse.hpp"
#include "expr_parse_internal.hpp"

namespace tarvo::syntax {

namespace expr_detail {

namespace {

struct OpInfo {
    BinOp op;
    std::string_view text;
    Prec prec;
};

// Longest marks first: a shorter text matches the start of a longer one.
constexpr std::array<OpInfo, 29> kOps = {{
    {BinOp::ShlAssign, "<<=", Prec::Assign},
    {BinOp::ShrAssign, ">>=", Prec::Assign},
    {BinOp::And, "&&", Prec::And},
    {BinOp::Or, "||", Prec::Or},
    {BinOp::Shl, "<<", Prec::Shift},
    {BinOp::Shr, ">>", Prec::Shift},
    {BinOp::Eq, "==", Prec::Compare},
    {BinOp::Ne, "!=", Prec::Compare},
    {BinOp::Le, "<=", Prec::Compare},
    {BinOp::Ge, ">=", Prec::Compare},
    {BinOp::AddAssign, "+=", Prec::Assign},
    {BinOp::SubAssign, "-=", Prec::Assign},
    {BinOp::MulAssign, "*=", Prec::Assign},
    {BinOp::DivAssign, "/=", Prec::Assign},
    {BinOp::RemAssign, "%=", Prec::Assign},
    {BinOp::BitXorAssign, "^=", Prec::Assign},
    {BinOp::BitAndAssign, "&=", Prec::Assign},
    {BinOp::BitOrAssign, "|=", Prec::Assign},
    {BinOp::Add, "+", Prec::Sum},
    {BinOp::Sub, "-", Prec::Sum},
    {BinOp::Mul, "*", Prec::Product},
    {BinOp::Div, "/", Prec::Product},
    {BinOp::Rem, "%", Prec::Product},
    {BinOp::BitXor, "^", Prec::BitXor},
    {BinOp::BitAnd, "&", Prec::BitAnd},
    {BinOp::BitOr, "|", Prec::BitOr},
    {BinOp::Lt, "<", Prec::Compare},
    {BinOp::Gt, ">", Prec::Compare},
    {BinOp::Assign, "=", Prec::Assign},
}};

// The binary operator here; `=>`, `..` and `...` are none.
std::optional<OpInfo> peek_binop(const ParseStream& input) {
    if (input.peek_punct("=>") || input.peek_punct("..")) return std::nullopt;
    for (const OpInfo& info : kOps) {
        if (input.peek_punct(info.text)) return info;
    }
    return std::nullopt;
}

// The strength of the operator here for the climbing loop: `as` and ranges
// included.
std::optional<Prec> peek_prec(const ParseStream& input) {
    if (input.peek_keyword("as")) return Prec::Cast;
    if (input.peek_punct("..") && !input.peek_punct("...")) return Prec::Range;
    if (auto op = peek_binop(input)) return op->prec;
    return std::nullopt;
}

bool is_compare(Prec p) {
    return p == Prec::Compare;
}

Prec next_prec(Prec p) {
    return static_cast<Prec>(static_cast<int>(p) + 1);
}

// `..` or `..=` and the optional end, after an optional start.
Result<Expr, Error> parse_range(ParseStream& input, Ctx ctx, std::optional<Box<Expr>> start) {
    PunctSeq limits = input.peek_punct("..=") ? input.parse_punct("..=").value()
                                              : input.parse_punct("..").value();
    std::optional<Box<Expr>> end;
    bool closed = limits.size == 3;
    if (closed || can_begin_expr(input, ctx)) {
        TARVO_TRY(Expr e, parse_prec(input, ctx, Prec::Or));
        end = Box<Expr>(std::move(e));
    }
    return make(ExprRange{std::move(start), limits, std::move(end)});
}

// The right operand of a binary operator: `a = ..b` takes a range.
Result<Expr, Error> parse_operand(ParseStream& input, Ctx ctx, Prec op) {
    if (op < Prec::Range && input.peek_punct("..") && !input.peek_punct("..."))
        return parse_range(input, ctx, std::nullopt);
    return parse_unary(input, ctx);
}

}  // namespace

Result<Punct, Error> parse_mark(ParseStream& input, std::string_view mark) {
    TARVO_TRY(PunctSeq p, input.parse_punct(mark));
    return p.marks[0];
}

Expr make(Expr::Variant node) {
    return Expr{{}, std::move(node)};
}

Result<Expr, Error> parse_prec(ParseStream& input, Ctx ctx, Prec min) {
    TARVO_TRY(auto guard, input.enter());
    if (input.peek_punct("..") && !input.peek_punct("...") && min <= Prec::Range) {
        TARVO_TRY(Expr range, parse_range(input, ctx, std::nullopt));
        return parse_binary_rest(input, ctx, std::move(range), min);
    }
    TARVO_TRY(Expr lhs, parse_unary(input, ctx));
    return parse_binary_rest(input, ctx, std::move(lhs), min);
}

Result<Expr, Error> parse_binary_rest(ParseStream& input, Ctx ctx, Expr lhs, Prec min) {
    // Right operands climb by recursion (`a = b = c`), so each call is a level.
    TARVO_TRY(auto guard, input.enter());
    std::size_t links = 0;
    bool after_range = false;
    for (;;) {
        std::optional<Prec> prec = peek_prec(input);
        if (!prec || *prec < min) break;
        if (++links > kMaxChainLength)
            return err(Error::at(input.span(), std::string(kChainMessage)));
        if (*prec == Prec::Range) {
            // Ranges do not associate: `a..b..c` leaves the second `..`.
            if (after_range) break;
            TARVO_TRY(Expr range, parse_range(input, ctx, Box<Expr>(std::move(lhs))));
            lhs = std::move(range);
            after_range = true;
            continue;
        }
        if (*prec == Prec::Cast) {
            Ident as_token = input.parse_keyword("as").value();
            TARVO_TRY(Type ty, parse_type_no_bounds(input));
            lhs = make(
                ExprCast{Box<Expr>(std::move(lhs)), std::move(as_token), Box<Type>(std::move(ty))});
        } else {
            OpInfo op = *peek_binop(input);
            PunctSeq op_token = input.parse_punct(op.text).value();
            TARVO_TRY(Expr rhs, parse_operand(input, ctx, op.prec));
            for (;;) {
                std::optional<Prec> next = peek_prec(input);
                if (!next) break;
                if (is_compare(op.prec) && is_compare(*next))
                    return err(input.error("comparison operators cannot be chained"));
                bool climb = *next > op.prec || (op.prec == Prec::Assign && *next == Prec::Assign);
                if (!climb) break;
                Prec floor = op.prec == Prec::Assign ? Prec::Assign : next_prec(op.prec);
                TARVO_TRY(Expr climbed, parse_binary_rest(input, ctx, std::move(rhs), floor));
                rhs = std::move(climbed);
            }
            lhs = make(
                ExprBinary{Box<Expr>(std::move(lhs)), op.op, op_token, Box<Expr>(std::move(rhs))});
        }
        after_range = false;
    }
    return lhs;
}

}  // namespace expr_detail

}  // namespace tarvo::syntax
