// The public face of the engine: compile with the default limits, query the
// groups; the searches are in search.cpp.
#include "tarvo/regex/regex.hpp"

#include <memory>

#include "compiler.hpp"
#include "parser.hpp"
#include "pike_vm.hpp"
#include "program.hpp"
#include "shared.hpp"

namespace tarvo::regex {

namespace {

constexpr std::uint32_t kNestLimit = 50;
constexpr std::size_t kSizeLimit = 10 * (std::size_t{1} << 20);

}  // namespace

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
