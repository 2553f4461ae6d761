// Structure of the automaton: the whole program, sequences, alternation and
// groups, and the accounting of the compiled size.
#include "compiler.hpp"

#include <cstdint>

#include "compiler_impl.hpp"
#include "tarvo/support/algo.hpp"

namespace tarvo::regex {

namespace detail {

Result<Unit, ErrorKind> Compiler::reserve(std::uint64_t more_bytes) {
    if (more_bytes > limit_ || bytes() + more_bytes > limit_) {
        return err(ErrorKind::SizeLimitExceeded);
    }
    peak_ = algo::max<std::uint64_t>(peak_, bytes() + more_bytes);
    return Unit{};
}

// A test of each kind in turn rather than a visit: a visit compiles a
// function per kind.
bool Compiler::can_be_empty(ast::NodeId id) const {
    const ast::Node& node = ast_[id];
    if (tarvo::holds_alternative<ast::Literal>(node) || tarvo::holds_alternative<ast::Dot>(node) ||
        tarvo::holds_alternative<ast::PerlClass>(node) ||
        tarvo::holds_alternative<ast::BracketClass>(node)) {
        return false;
    }
    if (const auto* rep = tarvo::get_if<ast::Repetition>(&node))
        return rep->min == 0 || can_be_empty(rep->sub);
    if (const auto* group = tarvo::get_if<ast::Group>(&node)) return can_be_empty(group->sub);
    if (const auto* cat = tarvo::get_if<ast::Concat>(&node)) {
        for (const ast::NodeId item : cat->items) {
            if (!can_be_empty(item)) return false;
        }
        return true;
    }
    if (const auto* alt = tarvo::get_if<ast::Alternation>(&node)) {
        for (const ast::NodeId branch : alt->branches) {
            if (can_be_empty(branch)) return true;
        }
        return false;
    }
    return true;  // empty, assertions, flag directives
}

Result<Program, ErrorKind> Compiler::run() {
    if (ast_.group_names.size() > UINT32_MAX / 2) {
        return err(ErrorKind::SlotLimitExceeded);
    }
    // Instructions: about one per node, two per group.
    prog_.insts.reserve(ast_.nodes.size() + 2 * ast_.group_names.size() + 4);
    prog_.ranges.reserve(8);
    TARVO_TRY(const InstId save0, emit(Op::Save, 0));
    TARVO_TRY(const Frag body, c(ast_.root));
    TARVO_TRY(const InstId save1, emit(Op::Save, 1));
    TARVO_TRY(const InstId match, emit(Op::Match));
    Frag whole{save0, single(hole(save0, 0))};
    whole = concat(whole, body);
    whole = concat(whole, Frag{save1, single(hole(save1, 0))});
    patch(whole.out, match);
    prog_.start = save0;
    return std::move(prog_);
}

Result<Frag, ErrorKind> Compiler::c(ast::NodeId id) {
    const ast::Node& node = ast_[id];
    if (const auto* lit = tarvo::get_if<ast::Literal>(&node)) return c_literal(lit->c);
    if (tarvo::holds_alternative<ast::Dot>(node)) return c_dot();
    if (const auto* a = tarvo::get_if<ast::Assertion>(&node)) return c_assertion(a->kind);
    if (const auto* perl = tarvo::get_if<ast::PerlClass>(&node)) {
        CharSet set = perl_set(perl->kind);
        if (perl->negated) set.negate();
        return c_set(set);
    }
    if (const auto* cls = tarvo::get_if<ast::BracketClass>(&node)) return c_bracket(*cls);
    if (const auto* flags = tarvo::get_if<ast::SetFlags>(&node)) {
        flags_.apply(flags->flags);
        return Frag{};
    }
    if (const auto* rep = tarvo::get_if<ast::Repetition>(&node)) return c_repetition(*rep);
    if (const auto* group = tarvo::get_if<ast::Group>(&node)) return c_group(*group);
    if (const auto* cat = tarvo::get_if<ast::Concat>(&node)) return c_concat(cat->items);
    if (const auto* alt = tarvo::get_if<ast::Alternation>(&node))
        return c_alternation(alt->branches);
    return Frag{};  // empty
}

Result<Frag, ErrorKind> Compiler::c_concat(const std::vector<ast::NodeId>& items) {
    Frag result;
    for (ast::NodeId item : items) {
        TARVO_TRY(const Frag next, c(item));
        result = concat(result, next);
    }
    return result;
}

// A chain of splits, earlier branches preferred. Empty branches become exits
// of the split that leads to them.
Result<Frag, ErrorKind> Compiler::c_alternation(const std::vector<ast::NodeId>& branches) {
    Frag result;
    PatchList pending;  // where the next split or the last branch attaches
    for (std::size_t i = 0; i < branches.size(); ++i) {
        TARVO_TRY(const Frag branch, c(branches[i]));
        if (i + 1 == branches.size()) {
            if (branch.epsilon()) {
                result.out = join(result.out, pending);
            } else {
                patch(pending, branch.start);
                result.out = join(result.out, branch.out);
            }
            break;
        }
        TARVO_TRY(const InstId s, emit(Op::Split));
        if (branch.epsilon()) {
            result.out = join(result.out, single(hole(s, 0)));
        } else {
            prog_.insts[s].out = branch.start;
            result.out = join(result.out, branch.out);
        }
        if (result.start == kNone) {
            result.start = s;
        } else {
            patch(pending, s);
        }
        pending = single(hole(s, 1));
    }
    return result;
}

Result<Frag, ErrorKind> Compiler::c_group(const ast::Group& group) {
    const Flags saved = flags_;
    if (group.capture == 0) {
        flags_.apply(group.flags);
        auto body = c(group.sub);
        flags_ = saved;
        return body;
    }
    const std::uint32_t slot = group.capture * 2;
    TARVO_TRY(const InstId open, emit(Op::Save, slot));
    auto body = c(group.sub);
    flags_ = saved;
    if (!body.ok()) return std::move(body).take_err();
    TARVO_TRY(const InstId close, emit(Op::Save, slot + 1));
    Frag result{open, single(hole(open, 0))};
    result = concat(result, body.value());
    return concat(result, Frag{close, single(hole(close, 0))});
}

}  // namespace detail

Result<Program, ErrorKind> compile(const ast::Ast& tree, std::size_t size_limit) {
    return detail::Compiler(tree, size_limit).run();
}

}  // namespace tarvo::regex
