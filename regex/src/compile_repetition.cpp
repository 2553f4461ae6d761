// Repetitions. Every copy of the repeated expression is compiled anew; the
// first copy tells how big each one is, so an expression whose copies would
// pass the size limit is refused before they are built.
#include "compiler_impl.hpp"

namespace tarvo::regex::detail {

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

Result<Frag, ErrorKind> Compiler::c_repetition(const ast::Repetition& rep) {
    const bool greedy = rep.greedy != flags_.swap_greed;
    if (rep.max == 0u) return Frag{};
    const std::size_t before = bytes();
    TARVO_TRY(const Frag first, c(rep.sub));
    if (first.epsilon()) return Frag{};  // nothing but the empty string, however often
    const std::uint64_t copy = bytes() - before;
    const std::uint64_t copies = rep.max ? *rep.max : std::max<std::uint32_t>(rep.min, 1);
    const std::uint64_t splits = rep.max ? *rep.max - rep.min : 2;
    TARVO_TRY(Unit room, reserve((copies - 1) * copy + splits * sizeof(Inst)));
    (void)room;

    bool first_used = false;
    auto next_copy = [&]() -> Result<Frag, ErrorKind> {
        if (!first_used) {
            first_used = true;
            return first;
        }
        return c(rep.sub);
    };

    if (!rep.max) {
        if (rep.min == 0) return star(first, greedy, can_be_empty(rep.sub));
        Frag prefix;
        for (std::uint32_t i = 1; i < rep.min; ++i) {
            TARVO_TRY(const Frag x, next_copy());
            prefix = concat(prefix, x);
        }
        TARVO_TRY(const Frag last, next_copy());
        TARVO_TRY(const Frag looped, plus(last, greedy));
        return concat(prefix, looped);
    }

    Frag result;
    for (std::uint32_t i = 0; i < rep.min; ++i) {
        TARVO_TRY(const Frag x, next_copy());
        result = concat(result, x);
    }
    // The optional copies: each may be skipped, which ends the repetition.
    PatchList skips;
    for (std::uint32_t i = rep.min; i < *rep.max; ++i) {
        TARVO_TRY(const Frag x, next_copy());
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
