// What checking a route pattern asks of the engine: whether it compiles, and
// the escaping of literal text. The compiler bridge calls nothing else of the
// engine, so its build leaves out the compiled expressions (regex.cpp) and
// their searches.
#include "tarvo/regex/check.hpp"

#include <cstdint>

#include "build.hpp"
#include "compiler.hpp"
#include "parser.hpp"

namespace tarvo::regex {

namespace {

constexpr std::uint32_t kNestLimit = 50;
constexpr std::size_t kSizeLimit = 10 * (std::size_t{1} << 20);

[[gnu::cold]] std::string refusal(ErrorKind kind) {
    return std::string(describe(kind));
}

}  // namespace

// One copy for compile and check.
[[gnu::noinline]] Result<Unit, ErrorKind> build(std::string_view pattern, Program& program) {
    ast::Ast tree;
    TARVO_TRY(Unit parsed, parse(pattern, kNestLimit, tree));
    TARVO_TRY(Unit shallow, check_translated_depth(tree, kNestLimit));
    TARVO_TRY(Unit compiled, regex::compile(tree, kSizeLimit, program));
    (void)parsed, (void)shallow, (void)compiled;
    program.group_names = std::move(tree.group_names);
    return Unit{};
}

Result<Unit, std::string> check(std::string_view pattern) {
    Program program;
    const auto built = build(pattern, program);
    if (!built.ok()) return err(refusal(built.error()));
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
