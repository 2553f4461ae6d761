// The matcher: a Pike VM, which runs all threads of the automaton in lock
// step over the haystack, so its time is linear in the haystack for a given
// expression and it never backtracks. Threads are kept in priority order,
// which gives the leftmost-first match a backtracking engine would find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "program.hpp"
#include "tarvo/support/algo.hpp"
#include "tarvo/support/plain_vec.hpp"

namespace tarvo::regex {

// Slot 2i and 2i+1 hold the start and end of group i; kUnset where the group
// did not take part.
inline constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

namespace pike {

// The threads at one position: a sparse set of every instruction reached (so
// none is entered twice), and, in priority order, the consuming ones with
// their capture slots.
class ThreadList {
  public:
    ThreadList(std::size_t insts, std::size_t slots)
        : sparse_(insts, 0), dense_(insts, 0), slots_per_thread_(slots) {}

    bool insert(InstId pc) {
        const std::uint32_t i = sparse_[pc];
        if (i < size_ && dense_[i] == pc) return false;
        sparse_[pc] = size_;
        dense_[size_++] = pc;
        return true;
    }
    void add_thread(InstId pc, const PlainVec<std::size_t>& slots) {
        const std::size_t at = pcs_.size() * slots_per_thread_;
        pcs_.push_back(pc);
        // Grown, never shrunk: after the first few positions no step allocates.
        if (slots_.size() < at + slots_per_thread_) slots_.resize(2 * (at + slots_per_thread_));
        algo::copy(slots.begin(), slots.end(), slots_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void clear() {
        size_ = 0;
        pcs_.clear();
    }
    std::size_t threads() const { return pcs_.size(); }
    InstId pc(std::size_t t) const { return pcs_[t]; }
    const std::size_t* slots(std::size_t t) const { return slots_.data() + t * slots_per_thread_; }

  private:
    PlainVec<std::uint32_t> sparse_;
    PlainVec<InstId> dense_;
    std::uint32_t size_ = 0;
    std::size_t slots_per_thread_;
    PlainVec<InstId> pcs_;
    PlainVec<std::size_t> slots_;
};

struct VmFrame {
    bool restore;
    std::uint32_t id;  // instruction to explore, or slot to restore
    std::size_t value;
};

}  // namespace pike

// Everything a search of one program works in, sized for that program and
// reset (not freed) by every search, so that a program searched again and
// again allocates nothing after its first search.
struct SearchCache {
    SearchCache(std::size_t insts, std::size_t slots);

    pike::ThreadList current;
    pike::ThreadList next;
    PlainVec<std::size_t> unset;
    PlainVec<std::size_t> scratch;
    PlainVec<std::size_t> best;     // the slots of the match found
    PlainVec<pike::VmFrame> stack;  // grown before each expansion, never shrunk
};

// Whether an unanchored search finds a match, working in `cache` (made for
// this program). Unless `stop_at_match`, the slots of the first match are
// then in cache.best; with it, the search stops as soon as any match is certain.
bool pike_search(const Program& prog, std::string_view haystack, SearchCache& cache,
                 bool stop_at_match);

// Whether every path from the start tests for the start of the text before
// consuming anything.
bool starts_anchored(const Program& prog);

// The characters that every path from the start consumes first, in order,
// before anything else is consumed or branches (UTF-8).
std::string literal_prefix(const Program& prog);

}  // namespace tarvo::regex
