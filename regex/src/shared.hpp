// What the copies of one compiled expression share: the program and the
// spare working memory of its searches. Private to the engine.
#pragma once

#include <cstddef>

#include "pike_vm.hpp"
#include "program.hpp"
#include "tarvo/regex/regex.hpp"
#include "tarvo/support/atomic.hpp"

namespace tarvo::regex {

// One spare search cache, for whichever search of a program comes next.
// Taking and returning it is one atomic exchange each, so a program that is
// searched again and again allocates nothing after its first search, and a
// program searched from several threads at once stays correct: a search that
// finds the slot empty works with a cache of its own. The library starts no
// threads itself, but a host may share compiled expressions between its own.
class SearchCacheSlot {
  public:
    SearchCacheSlot() = default;
    SearchCacheSlot(const SearchCacheSlot&) = delete;
    SearchCacheSlot& operator=(const SearchCacheSlot&) = delete;
    ~SearchCacheSlot();  // frees the spare

    // The spare, which the caller then owns, or null when there is none.
    SearchCache* take() const { return spare_.exchange(nullptr, MemoryOrder::Acquire); }
    // Makes `cache` the spare when there is none, and then owns it; false,
    // and the caller keeps it, when there is one.
    bool put(SearchCache* cache) const {
        SearchCache* expected = nullptr;
        return spare_.compare_exchange_strong(expected, cache, MemoryOrder::Release,
                                              MemoryOrder::Relaxed);
    }

  private:
    mutable Atomic<SearchCache*> spare_{nullptr};
};

// A program and its searches' spare working memory, freed together when the
// last expression that holds them goes.
struct Regex::Shared {
    Program program;
    SearchCacheSlot cache;
    Atomic<std::size_t> holders{1};
};

}  // namespace tarvo::regex
