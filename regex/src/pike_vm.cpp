/*
 * Matches a compiled program against a haystack by moving two thread lists over it one character
 * at a time. While no match is found, the loop starts a thread at the current position (only at 0
 * for an anchored program). The threads then test the character in priority order, those that
 * accept it are expanded into the list for the following position, and the lists swap. The
 * caller's cache must have been built with this program's instruction and slot counts, because
 * both are used to index it.
 */
#include "pike_vm.hpp"

#include <cstdint>

#include "tarvo/support/algo.hpp"
#include "utf8.hpp"

namespace tarvo::regex {

namespace {

bool is_word_byte(char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

// Neighbours are bytes, and the ends of the text count as non-word. In CRLF mode the gap inside a
// "\r\n" pair is no line edge: in "a\r\nb" a line ends at 1, the next starts at 3, and 2 is
// neither.
bool look_holds(Look look, std::string_view h, std::size_t pos) {
    const bool at_start = pos == 0;
    const bool at_end = pos == h.size();
    const char before = at_start ? '\0' : h[pos - 1];
    const char after = at_end ? '\0' : h[pos];
    switch (look) {
        case Look::StartText:
            return at_start;
        case Look::EndText:
            return at_end;
        case Look::StartLine:
            return at_start || before == '\n';
        case Look::EndLine:
            return at_end || after == '\n';
        case Look::StartLineCrlf:
            return at_start || before == '\n' || (before == '\r' && after != '\n');
        case Look::EndLineCrlf:
            return at_end || after == '\r' || (after == '\n' && before != '\r');
        default:
            break;
    }
    const bool word_before = !at_start && is_word_byte(before);
    const bool word_after = !at_end && is_word_byte(after);
    switch (look) {
        case Look::WordBoundary:
            return word_before != word_after;
        case Look::NotWordBoundary:
            return word_before == word_after;
        case Look::StartWord:
            return !word_before && word_after;
        case Look::EndWord:
            return word_before && !word_after;
        case Look::StartWordHalf:
            return !word_before;
        case Look::EndWordHalf:
            return !word_after;
        default:
            return false;
    }
}

bool class_contains(const Program& prog, const Inst& inst, char32_t c) {
    const CharRange* first = prog.ranges.data() + inst.arg;
    const CharRange* last = first + inst.out1;
    // Needs ranges sorted by lo and disjoint, so that only the last one with lo <= c can hold c.
    // With a-f and p-t, 'h' finds p-t, steps back to a-f and fails, as 'h' > 'f'. An empty class
    // matches nothing.
    const CharRange* it =
        algo::upper_bound(first, last, c, [](char32_t v, const CharRange& r) { return v < r.lo; });
    return it != first && c <= (it - 1)->hi;
}

}  // namespace

namespace {

using pike::ThreadList;
using pike::VmFrame;

class PikeVm {
  public:
    PikeVm(const Program& prog, std::string_view haystack, SearchCache& cache)
        : prog_(prog), h_(haystack), nslots_(prog.group_names.size() * 2), c_(cache) {
        // A search that returned early leaves threads behind, which would otherwise run in this
        // one.
        c_.current.clear();
        c_.next.clear();
    }

    // Whether there is a match; its slots are then in the cache's `best`
    // unless `stop_at_match`.
    bool run(bool stop_at_match);

  private:
    // Follows every non-consuming instruction from `pc` at `pos` in priority
    // order, starting from the given slots.
    void add(ThreadList& list, InstId pc, std::size_t pos, const std::size_t* slots);

    const Program& prog_;
    std::string_view h_;
    std::size_t nslots_;
    SearchCache& c_;
};

void PikeVm::add(ThreadList& list, InstId pc, std::size_t pos, const std::size_t* slots) {
    PlainVec<std::size_t>& scratch = c_.scratch;
    algo::copy(slots, slots + nslots_, scratch.begin());
    VmFrame* stack = c_.stack.data();
    std::size_t top = 0;
    stack[top++] = {false, pc, 0};
    while (top > 0) {
        const VmFrame f = stack[--top];
        if (f.restore) {
            scratch[f.id] = f.value;
            continue;
        }
        // The first arrival at an instruction has the highest priority, so later ones are dropped;
        // this also ends loops that consume nothing.
        if (!list.insert(f.id)) continue;
        // An expansion pushes at most two frames.
        if (top + 2 > c_.stack.size()) {
            c_.stack.resize(2 * c_.stack.size());
            stack = c_.stack.data();
        }
        const Inst& inst = prog_.insts[f.id];
        switch (inst.op) {
            case Op::Split:
                // Pushed in reverse, so that everything reachable through out is listed before
                // out1.
                stack[top++] = {false, inst.out1, 0};
                stack[top++] = {false, inst.out, 0};
                break;
            case Op::Save:
                // The restore frame lies under the continuation, so the old value returns once
                // everything behind out is expanded, and lower-priority branches do not see this
                // position.
                stack[top++] = {true, inst.arg, scratch[inst.arg]};
                scratch[inst.arg] = pos;
                stack[top++] = {false, inst.out, 0};
                break;
            case Op::Assert:
                if (look_holds(inst.look, h_, pos)) stack[top++] = {false, inst.out, 0};
                break;
            case Op::Char:
            case Op::Class:
            case Op::Match:
                list.add_thread(f.id, scratch);
                break;
        }
    }
}

bool PikeVm::run(bool stop_at_match) {
    ThreadList* current = &c_.current;
    ThreadList* next = &c_.next;
    bool matched = false;
    std::size_t pos = 0;
    while (true) {
        // Added behind the threads already running, so that an earlier start wins.
        if (!matched && (pos == 0 || !prog_.anchored_start)) {
            add(*current, prog_.start, pos, c_.unset.data());
        }
        if (current->threads() == 0 && (matched || (pos > 0 && prog_.anchored_start))) break;
        const bool at_end = pos >= h_.size();
        const utf8::Decoded d = at_end ? utf8::Decoded{0, 0} : utf8::decode(h_, pos);
        for (std::size_t t = 0; t < current->threads(); ++t) {
            const Inst& inst = prog_.insts[current->pc(t)];
            if (inst.op == Op::Match) {
                if (stop_at_match) return true;
                // Threads ahead of this one are already in next and may still overwrite best with
                // a preferred match: greedy a+ on "aab" records end 1, then end 2.
                algo::copy(current->slots(t), current->slots(t) + nslots_, c_.best.begin());
                matched = true;
                break;  // threads after this one have lower priority
            }
            if (at_end) continue;
            const bool hit =
                inst.op == Op::Char ? d.c == inst.arg : class_contains(prog_, inst, d.c);
            if (hit) add(*next, inst.out, pos + d.len, current->slots(t));
        }
        if (at_end) break;
        std::swap(current, next);
        next->clear();
        pos += d.len;
    }
    return matched;
}

}  // namespace

// The stack must not start empty: add() writes its first frame without a size check and grows by
// doubling.
SearchCache::SearchCache(std::size_t insts, std::size_t slots)
    : current(insts, slots),
      next(insts, slots),
      unset(slots, kUnset),
      scratch(slots, kUnset),
      best(slots, kUnset),
      stack(64, pike::VmFrame{}) {}

bool pike_search(const Program& prog, std::string_view haystack, SearchCache& cache,
                 bool stop_at_match) {
    if (prog.anchored_start && !haystack.starts_with(prog.anchored_prefix)) return false;
    return PikeVm(prog, haystack, cache).run(stop_at_match);
}

}  // namespace tarvo::regex
