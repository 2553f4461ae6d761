// The public face of the engine: compile with the default limits; the
// queries of the groups and the copies are in groups.cpp, the searches in
// search.cpp, the check of an expression in check.cpp.
#include "tarvo/regex/regex.hpp"

#include "build.hpp"
#include "pike_vm.hpp"
#include "program.hpp"
#include "shared.hpp"

namespace tarvo::regex {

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

[[gnu::cold]] std::string description(ErrorKind kind) {
    return std::string(describe(kind));
}

}  // namespace

Result<Regex, std::string> Regex::compile(std::string_view pattern) {
    // Owned by the copies' count from here on (see release).
    auto* compiled = new Shared;
    Program& program = compiled->program;
    const auto built = build(pattern, program);
    if (!built.ok()) {
        release(compiled);
        return err(description(built.error()));
    }
    program.pattern.assign(pattern.data(), pattern.size());
    program.anchored_start = starts_anchored(program);
    if (program.anchored_start) program.anchored_prefix = literal_prefix(program);
    program.cache = &compiled->cache;
    return Regex(compiled);
}

}  // namespace tarvo::regex
