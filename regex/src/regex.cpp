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

// Everything from the text to the finished program (built into `program`,
// empty), or the first error. One copy for compile and check.
[[gnu::noinline]] Result<Unit, ErrorKind> build(std::string_view pattern, Program& program) {
    ast::Ast tree;
    TARVO_TRY(Unit parsed, parse(pattern, kNestLimit, tree));
    TARVO_TRY(Unit shallow, check_translated_depth(tree, kNestLimit));
    TARVO_TRY(Unit compiled, regex::compile(tree, kSizeLimit, program));
    (void)parsed, (void)shallow, (void)compiled;
    program.pattern.assign(pattern.data(), pattern.size());
    program.group_names = std::move(tree.group_names);
    program.anchored_start = starts_anchored(program);
    if (program.anchored_start) program.anchored_prefix = literal_prefix(program);
    return Unit{};
}

[[gnu::cold]] std::string description(ErrorKind kind) {
    return std::string(describe(kind));
}

}  // namespace

Result<Regex, std::string> Regex::compile(std::string_view pattern) {
    // Owned by the copies' count from here on (see release).
    auto* compiled = new Shared;
    const auto built = build(pattern, compiled->program);
    if (!built.ok()) {
        release(compiled);
        return err(description(built.error()));
    }
    compiled->program.cache = &compiled->cache;
    return Regex(compiled);
}

Result<Unit, std::string> check(std::string_view pattern) {
    Program program;
    const auto built = build(pattern, program);
    if (!built.ok()) return err(description(built.error()));
    return Unit{};
}

namespace {

bool is_special(char c) {
    switch (c) {
        case '#':
        case '$':
        case '&':
        case '(':
        case ')':
        case '*':
        case '+':
        case '-':
        case '.':
        case '?':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '{':
        case '|':
        case '}':
        case '~':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Through a buffer on the stack, so that the string grows in one place.
void escape(std::string_view text, std::string& out) {
    char buffer[256];
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 0;
        for (; i < text.size() && n + 2 <= sizeof buffer; ++i) {
            if (is_special(text[i])) buffer[n++] = '\\';
            buffer[n++] = text[i];
        }
        out.append(buffer, n);
    }
}

}  // namespace tarvo::regex
