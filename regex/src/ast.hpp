// The syntax tree of one expression, as the parser reads it. Nodes live in
// one arena and refer to each other by index, so that a deeply nested
// expression is freed without recursion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tarvo/support/plain_vec.hpp"
#include "view.hpp"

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
    // What the directive sets `f` to, when it mentions it.
    bool turns_on(Flag f) const { return (on & bit(f)) != 0; }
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

enum class Kind : std::uint8_t {
    Empty,
    Literal,
    Dot,
    Assertion,
    Perl,        // \d \s \w and their negations
    Class,       // a bracketed class
    SetFlags,    // "(?flags)": applies to the rest of the enclosing group
    Repetition,  // ?, *, + and the counted forms, all as a min and an optional max
    Group,       // a capture group, or a non-capturing group with its flags
    Concat,
    Alternation,
};

// Every kind of node in one plain shape, the fields each kind uses named
// below: the tree is a few arrays of plain values (nodes, their child lists
// and the members of classes, each one array per parse), which costs neither
// an allocation per node nor the compilation of a tagged union of node
// types and of a list per node.
struct Node {
    Kind kind = Kind::Empty;
    // Assertion: its AssertionKind; Perl: its PerlKind.
    std::uint8_t what = 0;
    // Perl and Class: negated. Repetition: greedy.
    bool flag = false;
    // Repetition: whether `max` bounds it.
    bool bounded = false;
    // SetFlags, and Group when it does not capture.
    FlagChanges flags;
    // Literal: the character. Repetition: the min. Group: the capture index
    // (0, the whole match, never appears here, so it marks a non-capturing
    // group).
    std::uint32_t value = 0;
    // Repetition: the max, when bounded.
    std::uint32_t max = 0;
    // Repetition and Group: the one child. Concat and Alternation: the first
    // of `count` children in Ast::children. Class: the first of `count`
    // members in Ast::class_items.
    std::uint32_t first = 0;
    std::uint32_t count = 0;

    AssertionKind assertion() const { return static_cast<AssertionKind>(what); }
    PerlKind perl() const { return static_cast<PerlKind>(what); }
    NodeId sub() const { return first; }
};

// Where a group's name lies in the pattern; an unnamed group has size 0
// (a name is never empty).
struct GroupName {
    std::size_t start = 0;
    std::size_t size = 0;
};

struct Ast {
    PlainVec<Node> nodes;
    PlainVec<NodeId> children;
    PlainVec<ClassItem> class_items;
    NodeId root = 0;
    // Every group by index, group 0 included (always unnamed).
    PlainVec<GroupName> group_names;
    // The deepest nesting level, as the syntax tree's nesting check counts it.
    std::uint32_t depth = 0;

    NodeId add(const Node& node) {
        nodes.push_back(node);
        return static_cast<NodeId>(nodes.size() - 1);
    }
    const Node& operator[](NodeId id) const { return nodes[id]; }
    View<NodeId> children_of(const Node& node) const {
        return {children.data() + node.first, node.count};
    }
    View<ClassItem> items_of(const Node& node) const {
        return {class_items.data() + node.first, node.count};
    }
};

}  // namespace tarvo::regex::ast
