// The syntax tree of one expression, as the parser reads it. Nodes live in
// one arena and refer to each other by index, so that a deeply nested
// expression is freed without recursion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tarvo/support/variant.hpp"

namespace tarvo::regex::ast {

using NodeId = std::uint32_t;

enum class Flag : std::uint8_t {
    CaseInsensitive,    // i
    MultiLine,          // m
    DotMatchesNewLine,  // s
    SwapGreed,          // U
    Unicode,            // u
    Crlf,               // R
    IgnoreWhitespace,   // x
};
inline constexpr std::size_t kFlagCount = 7;

// The flags an inline directive sets (true) or clears (false); the others
// stay as they were.
struct FlagChanges {
    std::uint8_t mentioned = 0;  // one bit per Flag
    std::uint8_t on = 0;

    static std::uint8_t bit(Flag f) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(f));
    }
    bool mentions(Flag f) const { return (mentioned & bit(f)) != 0; }
    void set(Flag f, bool value) {
        mentioned = static_cast<std::uint8_t>(mentioned | bit(f));
        on = static_cast<std::uint8_t>(value ? on | bit(f) : on & ~bit(f));
    }
    std::optional<bool> get(Flag f) const {
        if (!mentions(f)) return std::nullopt;
        return (on & bit(f)) != 0;
    }
};

enum class AssertionKind : std::uint8_t {
    StartLine,        // ^
    EndLine,          // $
    StartText,        // \A
    EndText,          // \z
    WordBoundary,     // \b
    NotWordBoundary,  // \B
    StartWord,        // \< and \b{start}
    EndWord,          // \> and \b{end}
    StartWordHalf,    // \b{start-half}
    EndWordHalf,      // \b{end-half}
};

enum class PerlKind : std::uint8_t { Digit, Space, Word };

enum class PosixKind : std::uint8_t {
    Alnum,
    Alpha,
    Ascii,
    Blank,
    Cntrl,
    Digit,
    Graph,
    Lower,
    Print,
    Punct,
    Space,
    Upper,
    Word,
    Xdigit,
};

struct Empty {};
struct Literal {
    char32_t c;
};
struct Dot {};
struct Assertion {
    AssertionKind kind;
};
struct PerlClass {
    PerlKind kind;
    bool negated;
};

// One member of a bracketed class: a range (a single character is lo == hi),
// a Perl class or a POSIX class.
struct ClassItem {
    enum class Kind : std::uint8_t { Range, Perl, Posix } kind;
    char32_t lo = 0;
    char32_t hi = 0;
    PerlKind perl = PerlKind::Digit;
    PosixKind posix = PosixKind::Alnum;
    bool negated = false;
};

struct BracketClass {
    bool negated = false;
    std::vector<ClassItem> items;
};

// An inline flag directive "(?flags)": applies to the rest of the enclosing group.
struct SetFlags {
    FlagChanges flags;
};

// ?, *, + and the counted forms, all as a min and an optional max.
struct Repetition {
    std::uint32_t min = 0;
    std::optional<std::uint32_t> max;
    bool greedy = true;
    NodeId sub = 0;
};

// A capture group (with its index; 0, the whole match, never appears here,
// so it marks a non-capturing group) or a non-capturing group with its flags.
struct Group {
    std::uint32_t capture = 0;
    FlagChanges flags;
    NodeId sub = 0;
};

struct Concat {
    std::vector<NodeId> items;
};
struct Alternation {
    std::vector<NodeId> branches;
};

using Node = Variant<Empty, Literal, Dot, Assertion, PerlClass, BracketClass, SetFlags, Repetition,
                     Group, Concat, Alternation>;

struct Ast {
    // The drop, and the assignment that drops the old tree, out of line
    // (parser.cpp): inline, every place that drops a tree, or a Result that
    // holds one, would compile the drop of all eleven kinds of node again.
    Ast() = default;
    Ast(Ast&& other) noexcept = default;
    Ast& operator=(Ast&& other) noexcept;
    ~Ast();

    std::vector<Node> nodes;
    NodeId root = 0;
    // Name of every group by index, group 0 included (always unnamed).
    std::vector<std::optional<std::string>> group_names;
    // The deepest nesting level, as the syntax tree's nesting check counts it.
    std::uint32_t depth = 0;

    // One function for every kind of node: a template here would compile
    // the vector's growth, with the variant's move of all eleven kinds, once
    // per kind.
    NodeId add(Node&& node) {
        nodes.push_back(std::move(node));
        return static_cast<NodeId>(nodes.size() - 1);
    }
    const Node& operator[](NodeId id) const { return nodes[id]; }
};

}  // namespace tarvo::regex::ast
