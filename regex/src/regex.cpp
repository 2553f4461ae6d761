// The public face of the engine: compile with the default limits; the
// queries of the groups and the copies are in groups.cpp, the searches in
// search.cpp.
#include "tarvo/regex/regex.hpp"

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

Regex::Regex(Regex&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
Regex::~Regex() {
    release(shared_);
}
void Regex::release(Shared* shared) noexcept {
    // The last holder sees every other holder's work on the program.
    if (shared && shared->holders.fetch_sub(1, MemoryOrder::AcqRel) == 1) delete shared;
}

SearchCacheSlot::~SearchCacheSlot() {
    delete spare_.load(MemoryOrder::Acquire);
}

namespace {

// Everything from the text to the finished program, or the first error.
Result<Program, ErrorKind> build(std::string_view pattern) {
    auto tree = parse(pattern, kNestLimit);
    if (!tree.ok()) return std::move(tree).take_err();
    auto depth = check_translated_depth(tree.value(), kNestLimit);
    if (!depth.ok()) return std::move(depth).take_err();
    auto program = regex::compile(tree.value(), kSizeLimit);
    if (!program.ok()) return program;
    program->pattern = std::string(pattern);
    program->group_names = std::move(tree.value().group_names);
    program->anchored_start = starts_anchored(program.value());
    if (program->anchored_start) program->anchored_prefix = literal_prefix(program.value());
    return program;
}

[[gnu::cold]] std::string description(ErrorKind kind) {
    return std::string(describe(kind));
}

}  // namespace

Result<Regex, std::string> Regex::compile(std::string_view pattern) {
    auto program = build(pattern);
    if (!program.ok()) return err(description(program.error()));
    // Owned by the copies' count from here on (see release).
    auto* compiled = new Shared;
    compiled->program = std::move(program).value();
    compiled->program.cache = &compiled->cache;
    return Regex(compiled);
}

void escape(std::string_view text, std::string& out) {
    static constexpr std::string_view kSpecial = "#$&()*+-.?[\\]^{|}~";
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
}

}  // namespace tarvo::regex
