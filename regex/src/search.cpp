// Searching with a compiled expression: the Pike VM over the haystack, with
// a search cache that the expression keeps between searches.
#include <memory>
#include <optional>

#include "pike_vm.hpp"
#include "shared.hpp"
#include "tarvo/regex/regex.hpp"

namespace tarvo::regex {

namespace {

// A search cache for one search of `prog`, given back when the search ends.
class CacheLease {
  public:
    explicit CacheLease(const Program& prog)
        : slot_(prog.cache), cache_(slot_ ? slot_->take() : nullptr) {
        if (!cache_) {
            cache_ = std::make_unique<SearchCache>(prog.insts.size(), prog.group_names.size() * 2);
        }
    }
    CacheLease(const CacheLease&) = delete;
    CacheLease& operator=(const CacheLease&) = delete;
    ~CacheLease() {
        if (slot_ && slot_->put(cache_.get())) (void)cache_.release();  // the slot owns it now
    }
    SearchCache& get() { return *cache_; }

  private:
    const SearchCacheSlot* slot_;
    std::unique_ptr<SearchCache> cache_;
};

}  // namespace

std::optional<Captures> Regex::captures(std::string_view haystack) const {
    CacheLease cache(shared_->program);
    if (!pike_search(shared_->program, haystack, cache.get(), false)) return std::nullopt;
    const PlainVec<std::size_t>& slots = cache.get().best;
    Captures caps(captures_len());
    for (std::size_t i = 0; i < caps.size(); ++i) {
        const std::size_t start = slots[2 * i];
        const std::size_t end = slots[2 * i + 1];
        if (start != kUnset && end != kUnset) caps[i] = Match{start, end};
    }
    return caps;
}

bool Regex::is_match(std::string_view haystack) const {
    CacheLease cache(shared_->program);
    return pike_search(shared_->program, haystack, cache.get(), true);
}

}  // namespace tarvo::regex
