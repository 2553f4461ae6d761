// The compiler's state, shared by the files that implement it (compiler.cpp:
// structure, groups and alternation; compile_leaves.cpp: characters, classes
// and assertions; compile_repetition.cpp: repetitions).
//
// Thompson construction. A fragment is a start instruction and the list of
// its dangling exits; the list is threaded through the exits' own target
// fields, so joining and patching fragments costs no allocation. A fragment
// without a start matches the empty string without any instruction.
#pragma once

#include <cstdint>
#include <utility>

#include "ast.hpp"
#include "charset.hpp"
#include "error.hpp"
#include "program.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex::detail {

struct CopySource;

constexpr InstId kNone = InstId{UINT32_MAX};
constexpr std::uint32_t kNoHole = UINT32_MAX;
// Instruction indices must leave room for the exit encoding (index * 2 + 1).
constexpr std::size_t kMaxInsts = INT32_MAX;

struct PatchList {
    std::uint32_t head = kNoHole;
    std::uint32_t tail = kNoHole;
    bool empty() const { return head == kNoHole; }
};

struct Frag {
    InstId start = kNone;
    PatchList out;
    bool epsilon() const { return start == kNone; }
};

// The flags in force, one bit per ast::Flag.
struct Flags {
    std::uint8_t bits = 0;

    bool has(ast::Flag f) const { return (bits & ast::FlagChanges::bit(f)) != 0; }
    bool case_insensitive() const { return has(ast::Flag::CaseInsensitive); }
    bool multi_line() const { return has(ast::Flag::MultiLine); }
    bool dot_matches_new_line() const { return has(ast::Flag::DotMatchesNewLine); }
    bool swap_greed() const { return has(ast::Flag::SwapGreed); }
    bool crlf() const { return has(ast::Flag::Crlf); }

    void apply(const ast::FlagChanges& changes) {
        bits = static_cast<std::uint8_t>((bits & ~changes.mentioned) |
                                         (changes.on & changes.mentioned));
    }
};

// The depth of the expression once it is simplified for compilation: flag
// directives and non-capturing groups disappear, nested sequences flatten and
// adjacent characters merge into one string, and an alternation of single
// characters or classes becomes one class. Sequences, capture groups,
// repetitions and alternations each add a level.
class TranslatedDepth {
  public:
    explicit TranslatedDepth(const ast::Ast& tree) : ast_(tree) {}

    // 0 when the node simplifies to the empty expression.
    std::uint32_t depth(ast::NodeId id);

  private:
    struct Piece {
        // None: the empty expression, which is no piece at all.
        enum class Kind { None, Chars, Class, Other } kind;
        std::uint32_t chars = 0;  // Chars: how many
        std::uint32_t depth = 0;
    };
    // The pieces of one sequence, taken one at a time: adjacent characters
    // merge, and more than one piece makes a sequence one level deeper than
    // its deepest piece.
    struct Sequence {
        std::uint32_t count = 0;
        Piece only{Piece::Kind::Other};
        bool last_chars = false;
        std::uint32_t deepest = 0;

        void push(const Piece& p);
        Piece result() const;
    };
    void pieces(ast::NodeId id, Sequence& out);
    Piece alternation(const ast::Node& alt);

    const ast::Ast& ast_;
    Flags flags_;
};

class Compiler {
  public:
    Compiler(const ast::Ast& tree, std::size_t limit, Program& out)
        : ast_(tree), limit_(limit), prog_(out) {}

    Result<Unit, ErrorKind> run();

  private:
    Result<Frag, ErrorKind> c(ast::NodeId id);
    Result<Frag, ErrorKind> c_concat(View<ast::NodeId> items);
    Result<Frag, ErrorKind> c_alternation(View<ast::NodeId> branches);
    Result<Frag, ErrorKind> c_group(const ast::Node& group);
    Result<Frag, ErrorKind> c_repetition(const ast::Node& rep);
    Result<Frag, ErrorKind> c_set(const CharSet& set);
    Result<Frag, ErrorKind> c_literal(char32_t c);
    Result<Frag, ErrorKind> c_dot();
    Result<Frag, ErrorKind> c_assertion(ast::AssertionKind kind);
    Result<Frag, ErrorKind> c_bracket(const ast::Node& cls);

    Result<Frag, ErrorKind> star(Frag x, bool greedy, bool x_can_be_empty);
    Result<Frag, ErrorKind> plus(Frag x, bool greedy);
    Result<Frag, ErrorKind> question(Frag x, bool greedy);
    Frag copy_of(const CopySource& src);
    [[gnu::noinline]] Result<Frag, ErrorKind> next_copy(CopySource& src);

    // Inline, though every use compiles it again: out of line, compiling an
    // expression takes about a twentieth longer.
    Result<InstId, ErrorKind> emit(Op op, std::uint32_t arg = 0, Look look = Look::StartText) {
        if (prog_.insts.size() >= kMaxInsts) return err(ErrorKind::StateLimitExceeded);
        prog_.insts.push_back(Inst{op, look, kNoHole, kNoHole, arg});
        const std::size_t now = bytes();
        if (now > peak_) peak_ = now;
        if (now > limit_) return err(ErrorKind::SizeLimitExceeded);
        return static_cast<InstId>(prog_.insts.size() - 1);
    }
    // emit() out of line, for the instructions that come once per group,
    // branch, repetition or assertion rather than once per character: one
    // copy of it instead of one in each of their compilers.
    [[gnu::noinline]] Result<InstId, ErrorKind> emit_once(Op op, std::uint32_t arg = 0,
                                                          Look look = Look::StartText);
    Result<Unit, ErrorKind> reserve(std::uint64_t more_bytes);
    std::size_t bytes() const {
        return prog_.insts.size() * sizeof(Inst) + prog_.ranges.size() * sizeof(CharRange);
    }
    bool can_be_empty(ast::NodeId id) const;

    // Exits: the `out` (0) or `out1` (1) field of an instruction.
    static std::uint32_t hole(InstId inst, int which) { return inst * 2 + which; }
    InstId& field(std::uint32_t h) {
        Inst& inst = prog_.insts[h / 2];
        return (h % 2) == 0 ? inst.out : inst.out1;
    }
    PatchList single(std::uint32_t h) {
        field(h) = kNoHole;
        return {h, h};
    }
    PatchList join(PatchList a, PatchList b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        field(a.tail) = b.head;
        return {a.head, b.tail};
    }
    void patch(PatchList list, InstId target) {
        for (std::uint32_t h = list.head; h != kNoHole;) {
            const std::uint32_t next = field(h);
            field(h) = target;
            h = next;
        }
    }
    Frag concat(Frag a, Frag b) {
        if (a.epsilon()) return b;
        if (b.epsilon()) return a;
        patch(a.out, b.start);
        return {a.start, b.out};
    }
    // A Split whose preferred branch (out when greedy) goes to `target` and
    // whose other branch is returned as an exit.
    Result<std::pair<InstId, PatchList>, ErrorKind> split_to(InstId target, bool greedy) {
        TARVO_TRY(const InstId s, emit_once(Op::Split));
        if (greedy) {
            prog_.insts[s].out = target;
            return std::pair{s, single(hole(s, 1))};
        }
        prog_.insts[s].out1 = target;
        return std::pair{s, single(hole(s, 0))};
    }

    const ast::Ast& ast_;
    std::size_t limit_;
    Program& prog_;
    Flags flags_;
    // The highest compiled size checked against the limit so far.
    std::uint64_t peak_ = 0;
};

}  // namespace tarvo::regex::detail
