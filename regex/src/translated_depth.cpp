// The second nesting check, on the expression as it is compiled rather than
// as it was written: a sequence counts as a level there, a non-capturing
// group does not.
#include "compiler.hpp"
#include "compiler_impl.hpp"
#include "tarvo/support/algo.hpp"

namespace tarvo::regex {

namespace detail {

namespace {

bool is_ascii_letter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// Measures the node as a sequence of its own, so its characters do not merge with those around it.
std::uint32_t TranslatedDepth::depth(ast::NodeId id) {
    Sequence parts;
    pieces(id, parts);
    return parts.result().depth;
}

// A run of characters counts as one piece: "abc" leaves count at 1 with chars 3. The length is
// kept only while the run is the sole piece, the one case where result() returns it.
void TranslatedDepth::Sequence::push(const Piece& p) {
    const bool chars = p.kind == Piece::Kind::Chars;
    if (chars && last_chars) {
        if (count == 1) only.chars += p.chars;
        return;
    }
    if (++count == 1) only = p;
    deepest = algo::max(deepest, p.depth);
    last_chars = chars;
}

// A lone piece keeps its own depth; two or more, as in a\d, add a level.
TranslatedDepth::Piece TranslatedDepth::Sequence::result() const {
    if (count == 0) return Piece{Piece::Kind::None};
    if (count == 1) return only;
    return Piece{Piece::Kind::Other, 0, deepest + 1};
}

// Branches that are each one character or class, as in a|b|\d, merge into a class without a new
// level. In ab|c the first branch has two characters, which rules that out, as an empty branch
// does. Flags set in one branch stay on for the later ones.
TranslatedDepth::Piece TranslatedDepth::alternation(const ast::Node& alt) {
    bool all_single = true;
    std::uint32_t deepest = 0;
    for (ast::NodeId branch : ast_.children_of(alt)) {
        Sequence parts;
        pieces(branch, parts);
        const Piece piece = parts.result();
        if (piece.kind == Piece::Kind::None) {
            all_single = false;
            continue;
        }
        const bool single = piece.kind == Piece::Kind::Class ||
                            (piece.kind == Piece::Kind::Chars && piece.chars == 1);
        all_single = all_single && single;
        deepest = algo::max(deepest, piece.depth);
    }
    if (all_single) return Piece{Piece::Kind::Class};
    return Piece{Piece::Kind::Other, 0, deepest + 1};
}

// Appends to the caller's sequence, so nested sequences and non-capturing groups flatten: (?:ab)c
// is one run of three characters. Items must be visited in order, since a flag change affects
// those that follow.
void TranslatedDepth::pieces(ast::NodeId id, Sequence& out) {
    const ast::Node& node = ast_[id];
    switch (node.kind) {
        case ast::Kind::Literal: {
            // A case-insensitive letter matches more than one character, so it counts as a class
            // and breaks a run.
            const bool folded = flags_.case_insensitive() && is_ascii_letter(node.value);
            out.push(folded ? Piece{Piece::Kind::Class} : Piece{Piece::Kind::Chars, 1});
            return;
        }
        case ast::Kind::Dot:
        case ast::Kind::Perl:
        case ast::Kind::Class:
            out.push(Piece{Piece::Kind::Class});
            return;
        case ast::Kind::Assertion:
            out.push(Piece{Piece::Kind::Other});
            return;
        case ast::Kind::SetFlags:
            flags_.apply(node.flags);
            return;
        case ast::Kind::Concat:
            for (ast::NodeId item : ast_.children_of(node))
                pieces(item, out);
            return;
        case ast::Kind::Group: {
            // Flag changes inside a group end with it, capturing or not.
            const Flags saved = flags_;
            if (node.value == 0) {
                flags_.apply(node.flags);
                pieces(node.sub(), out);
            } else {
                out.push(Piece{Piece::Kind::Other, 0, depth(node.sub()) + 1});
            }
            flags_ = saved;
            return;
        }
        case ast::Kind::Repetition:
            // A maximum of zero adds nothing, however deep the operand; exactly one is the operand
            // itself, without a level.
            if (node.bounded && node.max == 0) return;
            if (node.value == 1 && node.bounded && node.max == 1) return pieces(node.sub(), out);
            out.push(Piece{Piece::Kind::Other, 0, depth(node.sub()) + 1});
            return;
        case ast::Kind::Alternation:
            out.push(alternation(node));
            return;
        case ast::Kind::Empty:
            return;
    }
}

}  // namespace detail

// With a limit of 250, a tree of depth 124 passes at once (2 * 124 + 2 = 250) and one of depth 125
// is walked. A measured depth equal to the limit is accepted.
Result<Unit, ErrorKind> check_translated_depth(const ast::Ast& tree, std::uint32_t nest_limit) {
    // Every level of the syntax tree adds at most two once compiled (itself
    // and the sequence inside it), and the outermost sequence one more, so a
    // shallow tree cannot pass the limit and needs no second walk.
    if (2 * std::uint64_t{tree.depth} + 2 <= nest_limit) return Unit{};
    if (detail::TranslatedDepth(tree).depth(tree.root) > nest_limit) {
        return err(ErrorKind::NestLimitExceeded);
    }
    return Unit{};
}

}  // namespace tarvo::regex
