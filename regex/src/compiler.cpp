// Structure of the automaton: the whole program, sequences, alternation and
// groups, and the accounting of the compiled size.
#include "compiler.hpp"

#include <cstdint>

#include "compiler_impl.hpp"
#include "tarvo/support/algo.hpp"

namespace tarvo::regex {

namespace detail {

Result<InstId, ErrorKind> Compiler::emit_once(Op op, std::uint32_t arg, Look look) {
    return emit(op, arg, look);
}

// Only checks, allocating nothing: callers ask before appending many bytes without going through
// emit(). Exactly reaching the limit is allowed.
Result<Unit, ErrorKind> Compiler::reserve(std::uint64_t more_bytes) {
    // The first test keeps the sum from wrapping: a huge count is refused before it is added to
    // bytes().
    if (more_bytes > limit_ || bytes() + more_bytes > limit_) {
        return err(ErrorKind::SizeLimitExceeded);
    }
    // Recorded as if the bytes were already there, since c_repetition() reads from the peak how
    // much room a further copy must find.
    peak_ = algo::max<std::uint64_t>(peak_, bytes() + more_bytes);
    return Unit{};
}

// A test of each kind in turn rather than a visit: a visit compiles a
// function per kind.
bool Compiler::can_be_empty(ast::NodeId id) const {
    const ast::Node& node = ast_[id];
    switch (node.kind) {
        case ast::Kind::Literal:
        case ast::Kind::Dot:
        case ast::Kind::Perl:
        case ast::Kind::Class:
            return false;
        case ast::Kind::Repetition:
            // A minimum of 0 allows no pass at all; otherwise it depends on the operand: (a?){3}
            // can be empty, a{3} cannot.
            return node.value == 0 || can_be_empty(node.sub());
        case ast::Kind::Group:
            return can_be_empty(node.sub());
        case ast::Kind::Concat:
            // One item that must consume is enough to say no; a sequence without items can be
            // empty.
            for (const ast::NodeId item : ast_.children_of(node)) {
                if (!can_be_empty(item)) return false;
            }
            return true;
        case ast::Kind::Alternation:
            for (const ast::NodeId branch : ast_.children_of(node)) {
                if (can_be_empty(branch)) return true;
            }
            return false;
        default:
            // For star(), these select the (x+)? form rather than the plain loop.
            return true;  // empty, assertions, flag directives
    }
}

// Emits Save 0, the body, Save 1 and Match in that order, then links them, as an exit can only be
// patched once its target has an index.
Result<Unit, ErrorKind> Compiler::run() {
    // Each group takes two slots, and c_group() computes `value * 2 + 1` in 32 bits.
    if (ast_.group_names.size() > UINT32_MAX / 2) {
        return err(ErrorKind::SlotLimitExceeded);
    }
    // Instructions: about one per node, two per group.
    prog_.insts.reserve(ast_.nodes.size() + 2 * ast_.group_names.size() + 4);
    prog_.ranges.reserve(8);
    TARVO_TRY(const InstId save0, emit_once(Op::Save, 0));
    TARVO_TRY(const Frag body, c(ast_.root));
    TARVO_TRY(const InstId save1, emit_once(Op::Save, 1));
    TARVO_TRY(const InstId match, emit_once(Op::Match));
    Frag whole{save0, single(hole(save0, 0))};
    // An empty pattern gives a body without a start, which concat() drops, so Save 0 leads
    // straight to Save 1.
    whole = concat(whole, body);
    whole = concat(whole, Frag{save1, single(hole(save1, 0))});
    patch(whole.out, match);
    prog_.start = save0;
    return Unit{};
}

// The fragment returned has its exits still dangling, for the caller to patch or join. Nodes must
// be compiled in pattern order, because flags_ changes along the way.
Result<Frag, ErrorKind> Compiler::c(ast::NodeId id) {
    const ast::Node& node = ast_[id];
    switch (node.kind) {
        case ast::Kind::Literal:
            return c_literal(node.value);
        case ast::Kind::Dot:
            return c_dot();
        case ast::Kind::Assertion:
            return c_assertion(node.assertion());
        case ast::Kind::Perl: {
            CharSet set = perl_set(node.perl());
            if (node.flag) set.negate();
            return c_set(set);
        }
        case ast::Kind::Class:
            return c_bracket(node);
        case ast::Kind::SetFlags:
            // Emits nothing; the change lasts until c_group() restores the flags at the end of the
            // enclosing group. It also reaches later branches: in a(?i)b|c, c ignores case too.
            flags_.apply(node.flags);
            return Frag{};
        case ast::Kind::Repetition:
            return c_repetition(node);
        case ast::Kind::Group:
            return c_group(node);
        case ast::Kind::Concat:
            return c_concat(ast_.children_of(node));
        case ast::Kind::Alternation:
            return c_alternation(ast_.children_of(node));
        case ast::Kind::Empty:
            break;
    }
    return Frag{};
}

Result<Frag, ErrorKind> Compiler::c_concat(View<ast::NodeId> items) {
    Frag result;
    for (ast::NodeId item : items) {
        TARVO_TRY(const Frag next, c(item));
        result = concat(result, next);
    }
    return result;
}

// A chain of splits, earlier branches preferred. Empty branches become exits
// of the split that leads to them.
Result<Frag, ErrorKind> Compiler::c_alternation(View<ast::NodeId> branches) {
    // For a|b|c the instructions are 0: a, 1: Split, 2: b, 3: Split, 4: c. The start is 1, which
    // prefers 0 and otherwise goes to 3, which prefers 2 and otherwise goes to 4.
    Frag result;
    PatchList pending;  // where the next split or the last branch attaches
    for (std::size_t i = 0; i < branches.size(); ++i) {
        TARVO_TRY(const Frag branch, c(branches[i]));
        // The last branch needs no split: it takes over the pending exit, or, when empty, leaves
        // that exit as one of the whole alternation's.
        if (i + 1 == branches.size()) {
            if (branch.epsilon()) {
                result.out = join(result.out, pending);
            } else {
                patch(pending, branch.start);
                result.out = join(result.out, branch.out);
            }
            break;
        }
        // Emitted after its branch, whose start is then known.
        TARVO_TRY(const InstId s, emit_once(Op::Split));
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

Result<Frag, ErrorKind> Compiler::c_group(const ast::Node& group) {
    // Flags set inside a group end with it, whether or not it captures: in (?i:a)b only a ignores
    // case.
    const Flags saved = flags_;
    if (group.value == 0) {
        flags_.apply(group.flags);
        auto body = c(group.sub());
        flags_ = saved;
        return body;
    }
    // Group 1 uses slots 2 and 3, as run() takes 0 and 1 for the whole match.
    const std::uint32_t slot = group.value * 2;
    TARVO_TRY(const InstId open, emit_once(Op::Save, slot));
    auto body = c(group.sub());
    flags_ = saved;
    // Tested by hand rather than with TARVO_TRY, so that the flags are restored before either way
    // out.
    if (!body.ok()) return std::move(body).take_err();
    TARVO_TRY(const InstId close, emit_once(Op::Save, slot + 1));
    Frag result{open, single(hole(open, 0))};
    result = concat(result, body.value());
    return concat(result, Frag{close, single(hole(close, 0))});
}

}  // namespace detail

// Writes straight into `out`, so after an error it holds whatever was emitted up to then and must
// not be run.
Result<Unit, ErrorKind> compile(const ast::Ast& tree, std::size_t size_limit, Program& out) {
    return detail::Compiler(tree, size_limit, out).run();
}

}  // namespace tarvo::regex
