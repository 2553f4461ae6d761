// Repetitions. The repeated expression is compiled once; every further copy
// is that copy's instructions and ranges appended again with their targets
// moved, which costs a copy instead of a compilation (counted repetitions
// of classes would otherwise rebuild the same class thousands of times).
// The first copy tells how big each one is, so an expression whose copies
// would pass the size limit is refused before they are built.
#include "compiler_impl.hpp"
#include "tarvo/support/algo.hpp"

namespace tarvo::regex::detail {

// The first compiled copy as it was before anything was attached to its
// exits, where its ranges lie, and which of its target fields are exits
// (holding the next exit of the list rather than a target).
struct CopySource {
    Frag frag;
    InstId first_inst = 0;
    PlainVec<Inst> insts;
    std::uint32_t first_range = 0;
    std::uint32_t last_range = 0;
    PlainVec<std::uint32_t> exits;  // field indices: 2 * instruction + (0: out, 1: out1)
    // The highest compiled size above its start that compiling it checked.
    std::uint64_t peak = 0;
    bool first_used = false;
};

// Out of line: the repetition takes copies in three places, and each copy
// costs far more than the call.
Result<Frag, ErrorKind> Compiler::next_copy(CopySource& src) {
    if (!src.first_used) {
        src.first_used = true;
        return src.frag;
    }
    const std::uint64_t at = bytes();
    if (at + src.peak > limit_) return err(ErrorKind::SizeLimitExceeded);
    peak_ = algo::max(peak_, at + src.peak);
    return copy_of(src);
}

Frag Compiler::copy_of(const CopySource& src) {
    const std::uint32_t inst_delta =
        static_cast<std::uint32_t>(prog_.insts.size()) - src.first_inst;
    const std::uint32_t range_delta =
        static_cast<std::uint32_t>(prog_.ranges.size()) - src.first_range;
    // An unused field, and the last exit of the list, hold kNoHole and stay so.
    const auto move_by = [](InstId& f, std::uint32_t delta) {
        if (f != kNoHole) f += delta;
    };
    const std::size_t base = prog_.insts.size();
    for (Inst inst : src.insts) {
        switch (inst.op) {
            case Op::Class:
                inst.arg += range_delta;
                move_by(inst.out, inst_delta);
                break;
            case Op::Split:
                move_by(inst.out, inst_delta);
                move_by(inst.out1, inst_delta);
                break;
            case Op::Char:
            case Op::Save:
            case Op::Assert:
                move_by(inst.out, inst_delta);
                break;
            case Op::Match:
                break;
        }
        prog_.insts.push_back(inst);
    }
    // An exit holds the next exit's number, twice its instruction's index.
    for (const std::uint32_t e : src.exits) {
        Inst& inst = prog_.insts[base + e / 2];
        move_by(e % 2 == 0 ? inst.out : inst.out1, inst_delta);
    }
    for (std::uint32_t r = src.first_range; r < src.last_range; ++r) {
        prog_.ranges.push_back(prog_.ranges[r]);
    }
    const PatchList& out = src.frag.out;
    const PatchList moved =
        out.empty() ? out : PatchList{out.head + 2 * inst_delta, out.tail + 2 * inst_delta};
    return Frag{src.frag.start + inst_delta, moved};
}

Result<Frag, ErrorKind> Compiler::question(Frag x, bool greedy) {
    TARVO_TRY(auto split, split_to(x.start, greedy));
    return Frag{split.first, join(x.out, split.second)};
}

Result<Frag, ErrorKind> Compiler::plus(Frag x, bool greedy) {
    TARVO_TRY(auto split, split_to(x.start, greedy));
    patch(x.out, split.first);
    return Frag{x.start, split.second};
}

// x* is a loop when x always consumes something. When x can match the empty
// string it is built as (x+)? instead: in the loop, an empty pass of x would
// be preferred over leaving, and its captures lost, which is not the order a
// backtracking engine takes.
Result<Frag, ErrorKind> Compiler::star(Frag x, bool greedy, bool x_can_be_empty) {
    if (x_can_be_empty) {
        const InstId x_start = x.start;
        TARVO_TRY(Frag looped, plus(x, greedy));
        TARVO_TRY(auto split, split_to(x_start, greedy));
        return Frag{split.first, join(looped.out, split.second)};
    }
    TARVO_TRY(auto split, split_to(x.start, greedy));
    patch(x.out, split.first);
    return Frag{split.first, split.second};
}

Result<Frag, ErrorKind> Compiler::c_repetition(const ast::Node& rep) {
    const bool greedy = rep.flag != flags_.swap_greed();
    const std::uint32_t min = rep.value;
    if (rep.bounded && rep.max == 0) return Frag{};
    const std::size_t before = bytes();
    CopySource src;
    src.first_inst = static_cast<InstId>(prog_.insts.size());
    src.first_range = static_cast<std::uint32_t>(prog_.ranges.size());
    // The highest size that compiling the first copy checked against the
    // limit, above where it started: a later copy would have checked the same
    // sizes above its own start, so it is refused exactly when that would.
    const std::uint64_t outer_peak = peak_;
    peak_ = before;
    TARVO_TRY(const Frag first, c(rep.sub()));
    const std::uint64_t copy_peak = peak_ - before;
    peak_ = algo::max(outer_peak, peak_);
    if (first.epsilon()) return Frag{};  // nothing but the empty string, however often
    const std::uint64_t copy = bytes() - before;
    const std::uint64_t copies = rep.bounded ? rep.max : algo::max<std::uint32_t>(min, 1);
    const std::uint64_t splits = rep.bounded ? rep.max - min : 2;
    TARVO_TRY(Unit room, reserve((copies - 1) * copy + splits * sizeof(Inst)));
    (void)room;

    src.frag = first;
    src.peak = copy_peak;
    if (copies > 1) {
        src.insts.append(prog_.insts.begin() + src.first_inst, prog_.insts.end());
        src.last_range = static_cast<std::uint32_t>(prog_.ranges.size());
        for (std::uint32_t h = first.out.head; h != kNoHole; h = field(h)) {
            src.exits.push_back(h - 2 * src.first_inst);
        }
    }

    if (!rep.bounded) {
        if (min == 0) return star(first, greedy, can_be_empty(rep.sub()));
        Frag prefix;
        for (std::uint32_t i = 1; i < min; ++i) {
            TARVO_TRY(const Frag x, next_copy(src));
            prefix = concat(prefix, x);
        }
        TARVO_TRY(const Frag last, next_copy(src));
        TARVO_TRY(const Frag looped, plus(last, greedy));
        return concat(prefix, looped);
    }

    Frag result;
    for (std::uint32_t i = 0; i < min; ++i) {
        TARVO_TRY(const Frag x, next_copy(src));
        result = concat(result, x);
    }
    // The optional copies: each may be skipped, which ends the repetition.
    PatchList skips;
    for (std::uint32_t i = min; i < rep.max; ++i) {
        TARVO_TRY(const Frag x, next_copy(src));
        TARVO_TRY(auto split, split_to(x.start, greedy));
        if (result.epsilon()) {
            result.start = split.first;
        } else {
            patch(result.out, split.first);
        }
        result.out = x.out;
        skips = join(skips, split.second);
    }
    result.out = join(result.out, skips);
    return result;
}

}  // namespace tarvo::regex::detail
