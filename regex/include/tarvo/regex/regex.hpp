// The project's regular-expression engine: compiles the expressions that the
// route pattern parser builds, with the syntax, limits and error
// descriptions that route patterns have always been checked against.
//
// Matching is over the Unicode scalar values of a UTF-8 haystack: "." and
// negated classes take one whole character, and offsets are in bytes. The
// classes \d \s \w, the POSIX classes, word boundaries and case-insensitive
// matching are ASCII. A byte that is not valid UTF-8, in the haystack or in
// the pattern, is matched by nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/regex/check.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// Byte offsets into the haystack (UTF-8).
struct Match {
    std::size_t start = 0;
    std::size_t end = 0;
    friend bool operator==(const Match&, const Match&) = default;
};

// One entry per capture group, group 0 (the whole match) first; an absent
// entry is a group that did not take part in the match.
using Captures = std::vector<std::optional<Match>>;

// Copies share one compiled program, which goes when the last copy does.
class Regex {
  public:
    // Out of line, and a count of its own rather than a std::shared_ptr:
    // every unit of the router and the code generator holds expressions,
    // and <memory> would cost each of them a third of a second to compile.
    Regex(const Regex& other) noexcept;
    Regex(Regex&& other) noexcept;
    Regex& operator=(const Regex& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    ~Regex();

    // Compiles with the default settings: nesting limit 50, compiled size
    // limit 10 * 2^20 bytes. On failure the error is the one-line description.
    static Result<Regex, std::string> compile(std::string_view pattern);

    // The text the expression was compiled from.
    const std::string& as_str() const;

    // Number of capture groups, group 0 included.
    std::size_t captures_len() const;

    // Name of every group by index (group 0 and unnamed groups have none).
    std::vector<std::optional<std::string>> group_names() const;
    // The name of group `index` (< captures_len()); empty when it has none
    // (a name is never empty).
    std::string_view group_name(std::size_t index) const;

    // The names of the named groups, in the order they open.
    std::vector<std::string> capture_names() const;

    // The first match of an unanchored, leftmost-first search (the
    // expression's own anchors still apply), or nothing.
    std::optional<Captures> captures(std::string_view haystack) const;
    bool is_match(std::string_view haystack) const;

  private:
    struct Shared;  // the compiled automaton and how many copies hold it
    explicit Regex(Shared* shared) : shared_(shared) {}
    // Drops one holder of `shared`, the program with the last one.
    static void release(Shared* shared) noexcept;
    Shared* shared_;  // null only in a moved-from expression
};

}  // namespace tarvo::regex
