// The public face of the engine: compile with the default limits, query the
// groups, search.
#include "tarvo/regex/regex.hpp"

#include <atomic>
#include <memory>

#include "compiler.hpp"
#include "parser.hpp"
#include "pike_vm.hpp"
#include "program.hpp"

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
    ~SearchCacheSlot();

    std::unique_ptr<SearchCache> take() const;
    void put(std::unique_ptr<SearchCache> cache) const;

  private:
    mutable std::atomic<SearchCache*> spare_{nullptr};
};

namespace {

constexpr std::uint32_t kNestLimit = 50;
constexpr std::size_t kSizeLimit = 10 * (std::size_t{1} << 20);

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
        if (slot_) slot_->put(std::move(cache_));
    }
    SearchCache& get() { return *cache_; }

  private:
    const SearchCacheSlot* slot_;
    std::unique_ptr<SearchCache> cache_;
};

}  // namespace

// A program and its searches' spare working memory, freed together when the
// last expression that holds them goes.
struct Regex::Shared {
    Program program;
    SearchCacheSlot cache;
    std::atomic<std::size_t> holders{1};
};

Regex::Regex(const Regex& other) noexcept : shared_(other.shared_) {
    if (shared_) shared_->holders.fetch_add(1, std::memory_order_relaxed);
}
Regex::Regex(Regex&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
Regex& Regex::operator=(const Regex& other) noexcept {
    Regex copy(other);
    return *this = std::move(copy);
}
Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) release(std::exchange(shared_, std::exchange(other.shared_, nullptr)));
    return *this;
}
Regex::~Regex() {
    release(shared_);
}
void Regex::release(Shared* shared) noexcept {
    // The last holder sees every other holder's work on the program.
    if (shared && shared->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::unique_ptr<Shared>{shared}.reset();
}

SearchCacheSlot::~SearchCacheSlot() {
    std::unique_ptr<SearchCache> spare(spare_.load());
}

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

Result<Regex, std::string> Regex::compile(std::string_view pattern) {
    auto tree = parse(pattern, kNestLimit);
    if (!tree.ok()) return err(std::string(describe(tree.error())));
    auto depth = check_translated_depth(tree.value(), kNestLimit);
    if (!depth.ok()) return err(std::string(describe(depth.error())));
    auto program = regex::compile(tree.value(), kSizeLimit);
    if (!program.ok()) return err(std::string(describe(program.error())));
    program->pattern = std::string(pattern);
    program->group_names = std::move(tree.value().group_names);
    program->anchored_start = starts_anchored(program.value());
    if (program->anchored_start) program->anchored_prefix = literal_prefix(program.value());
    auto compiled = std::make_unique<Shared>();
    compiled->program = std::move(program).value();
    compiled->program.cache = &compiled->cache;
    return Regex(compiled.release());
}

const std::string& Regex::as_str() const {
    return shared_->program.pattern;
}

std::size_t Regex::captures_len() const {
    return shared_->program.group_names.size();
}

const std::vector<std::optional<std::string>>& Regex::group_names() const {
    return shared_->program.group_names;
}

std::vector<std::string> Regex::capture_names() const {
    std::vector<std::string> names;
    names.reserve(shared_->program.group_names.size());
    for (const auto& name : shared_->program.group_names) {
        if (name) names.push_back(*name);
    }
    return names;
}

std::optional<Captures> Regex::captures(std::string_view haystack) const {
    CacheLease cache(shared_->program);
    if (!pike_search(shared_->program, haystack, cache.get(), false)) return std::nullopt;
    const std::vector<std::size_t>& slots = cache.get().best;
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

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escape(text, out);
    return out;
}

void escape(std::string_view text, std::string& out) {
    static constexpr std::string_view kSpecial = "#$&()*+-.?[\\]^{|}~";
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
}

}  // namespace tarvo::regex
