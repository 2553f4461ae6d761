#include "pike_vm.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "utf8.hpp"

namespace tarvo::regex {

namespace {

bool is_word_byte(char b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
}

bool look_holds(Look look, std::string_view h, std::size_t pos) {
    const bool at_start = pos == 0;
    const bool at_end = pos == h.size();
    const char before = at_start ? '\0' : h[pos - 1];
    const char after = at_end ? '\0' : h[pos];
    switch (look) {
        case Look::StartText: return at_start;
        case Look::EndText: return at_end;
        case Look::StartLine: return at_start || before == '\n';
        case Look::EndLine: return at_end || after == '\n';
        case Look::StartLineCrlf:
            return at_start || before == '\n' || (before == '\r' && after != '\n');
        case Look::EndLineCrlf: return at_end || after == '\r' || (after == '\n' && before != '\r');
        default: break;
    }
    const bool word_before = !at_start && is_word_byte(before);
    const bool word_after = !at_end && is_word_byte(after);
    switch (look) {
        case Look::WordBoundary: return word_before != word_after;
        case Look::NotWordBoundary: return word_before == word_after;
        case Look::StartWord: return !word_before && word_after;
        case Look::EndWord: return word_before && !word_after;
        case Look::StartWordHalf: return !word_before;
        case Look::EndWordHalf: return !word_after;
        default: return false;
    }
}

bool class_contains(const Program& prog, const Inst& inst, char32_t c) {
    const CharRange* first = prog.ranges.data() + inst.arg;
    const CharRange* last = first + inst.out1;
    const CharRange* it = std::upper_bound(
        first, last, c, [](char32_t v, const CharRange& r) { return v < r.lo; });
    return it != first && c <= (it - 1)->hi;
}

}  // namespace

// The working parts of a search, outside the anonymous namespace because the
// cache that holds them is declared beside the program.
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
    void add_thread(InstId pc, const std::vector<std::size_t>& slots) {
        const std::size_t at = pcs_.size() * slots_per_thread_;
        pcs_.push_back(pc);
        // Grown, never shrunk: after the first few positions no step allocates.
        if (slots_.size() < at + slots_per_thread_) slots_.resize(2 * (at + slots_per_thread_));
        std::copy(slots.begin(), slots.end(), slots_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void clear() {
        size_ = 0;
        pcs_.clear();
    }
    std::size_t threads() const { return pcs_.size(); }
    InstId pc(std::size_t t) const { return pcs_[t]; }
    const std::size_t* slots(std::size_t t) const { return slots_.data() + t * slots_per_thread_; }

private:
    std::vector<std::uint32_t> sparse_;
    std::vector<InstId> dense_;
    std::uint32_t size_ = 0;
    std::size_t slots_per_thread_;
    std::vector<InstId> pcs_;
    std::vector<std::size_t> slots_;
};

// Slot 2i and 2i+1 hold the start and end of group i; kUnset where the group
// did not take part.
constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

struct VmFrame {
    bool restore;
    std::uint32_t id;  // instruction to explore, or slot to restore
    std::size_t value;
};

}  // namespace pike

namespace {

using pike::kUnset;
using pike::ThreadList;
using pike::VmFrame;

}  // namespace

// Everything a search of one program works in, sized for that program and
// reset (not freed) by every search.
class SearchCache {
public:
    SearchCache(std::size_t insts, std::size_t slots)
        : current(insts, slots),
          next(insts, slots),
          unset(slots, kUnset),
          scratch(slots, kUnset),
          best(slots, kUnset),
          stack(64) {}

    pike::ThreadList current;
    pike::ThreadList next;
    std::vector<std::size_t> unset;
    std::vector<std::size_t> scratch;
    std::vector<std::size_t> best;
    std::vector<pike::VmFrame> stack;  // grown before each expansion, never shrunk
};

SearchCacheSlot::~SearchCacheSlot() { std::unique_ptr<SearchCache> spare(spare_.load()); }

std::unique_ptr<SearchCache> SearchCacheSlot::take() const {
    return std::unique_ptr<SearchCache>(spare_.exchange(nullptr, std::memory_order_acquire));
}

void SearchCacheSlot::put(std::unique_ptr<SearchCache> cache) const {
    SearchCache* expected = nullptr;
    if (spare_.compare_exchange_strong(expected, cache.get(), std::memory_order_release,
                                       std::memory_order_relaxed)) {
        (void)cache.release();  // the slot owns it now
    }
}

namespace {

class PikeVm {
public:
    PikeVm(const Program& prog, std::string_view haystack, SearchCache& cache)
        : prog_(prog), h_(haystack), nslots_(prog.group_names.size() * 2), c_(cache) {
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
    std::vector<std::size_t>& scratch = c_.scratch;
    std::copy(slots, slots + nslots_, scratch.begin());
    VmFrame* stack = c_.stack.data();
    std::size_t top = 0;
    stack[top++] = {false, pc, 0};
    while (top > 0) {
        const VmFrame f = stack[--top];
        if (f.restore) {
            scratch[f.id] = f.value;
            continue;
        }
        if (!list.insert(f.id)) continue;
        // An expansion pushes at most two frames.
        if (top + 2 > c_.stack.size()) {
            c_.stack.resize(2 * c_.stack.size());
            stack = c_.stack.data();
        }
        const Inst& inst = prog_.insts[f.id];
        switch (inst.op) {
            case Op::Split:
                stack[top++] = {false, inst.out1, 0};
                stack[top++] = {false, inst.out, 0};
                break;
            case Op::Save:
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
                std::copy(current->slots(t), current->slots(t) + nslots_, c_.best.begin());
                matched = true;
                break;  // threads after this one have lower priority
            }
            if (at_end) continue;
            const bool hit = inst.op == Op::Char ? d.c == inst.arg : class_contains(prog_, inst, d.c);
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

bool pike_search(const Program& prog, std::string_view haystack, Captures* captures) {
    if (prog.anchored_start && !haystack.starts_with(prog.anchored_prefix)) return false;
    std::unique_ptr<SearchCache> cache = prog.cache.take();
    const std::size_t nslots = prog.group_names.size() * 2;
    if (!cache) cache = std::make_unique<SearchCache>(prog.insts.size(), nslots);
    const bool matched = PikeVm(prog, haystack, *cache).run(captures == nullptr);
    if (matched && captures) {
        const std::vector<std::size_t>& slots = cache->best;
        captures->assign(prog.group_names.size(), std::nullopt);
        for (std::size_t i = 0; i < captures->size(); ++i) {
            const std::size_t start = slots[2 * i];
            const std::size_t end = slots[2 * i + 1];
            if (start != kUnset && end != kUnset) (*captures)[i] = Match{start, end};
        }
    }
    prog.cache.put(std::move(cache));
    return matched;
}

bool starts_anchored(const Program& prog) {
    // Most programs begin with one path up to their first test or character;
    // only a branch before either needs the walk over every path.
    for (InstId pc = prog.start;;) {
        const Inst& inst = prog.insts[pc];
        if (inst.op == Op::Save || (inst.op == Op::Assert && inst.look != Look::StartText)) {
            pc = inst.out;
        } else if (inst.op == Op::Assert) {
            return true;
        } else if (inst.op == Op::Split) {
            break;
        } else {
            return false;
        }
    }
    std::vector<bool> seen(prog.insts.size(), false);
    std::vector<InstId> stack{prog.start};
    while (!stack.empty()) {
        const InstId pc = stack.back();
        stack.pop_back();
        if (seen[pc]) continue;
        seen[pc] = true;
        const Inst& inst = prog.insts[pc];
        switch (inst.op) {
            case Op::Split:
                stack.push_back(inst.out);
                stack.push_back(inst.out1);
                break;
            case Op::Save: stack.push_back(inst.out); break;
            case Op::Assert:
                if (inst.look != Look::StartText) stack.push_back(inst.out);
                break;
            case Op::Char:
            case Op::Class:
            case Op::Match: return false;
        }
    }
    return true;
}

}  // namespace tarvo::regex

namespace tarvo::regex {

std::string literal_prefix(const Program& prog) {
    std::string prefix;
    InstId pc = prog.start;
    while (true) {
        const Inst& inst = prog.insts[pc];
        if (inst.op == Op::Save || (inst.op == Op::Assert && inst.look == Look::StartText)) {
            pc = inst.out;
        } else if (inst.op == Op::Char) {
            utf8::encode(static_cast<char32_t>(inst.arg), prefix);
            pc = inst.out;
        } else {
            return prefix;
        }
    }
}

}  // namespace tarvo::regex
