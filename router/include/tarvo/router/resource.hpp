// A resource definition: a route path pattern such as "/user/{id}/{tail}*"
// split into its pieces and, unless it is plain text, compiled into one
// regular expression that matches request paths.
//
// Construction never returns an error: a pattern that cannot be a route
// panics (tarvo::Panic) with a message that says why, because the macro that
// validates a route path has no better way to stop the build at that path.
// try_construct is the same construction with the refusal as a value and the
// warnings handed back instead of logged, for callers that report both
// themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tarvo/regex/regex.hpp"
#include "tarvo/router/check.hpp"
#include "tarvo/router/pattern.hpp"
#include "tarvo/router/regex_set.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::router {

// One piece of a pattern. Both kinds hold one text: a literal keeps the
// static text exactly as written (not escaped, possibly empty), a param keeps
// only the segment's name (not its custom expression or tail marker).
struct PatternSegment {
    enum class Kind { Literal, Param };

    Kind kind = Kind::Literal;
    std::string text;

    static PatternSegment literal(std::string text) { return {Kind::Literal, std::move(text)}; }
    static PatternSegment param(std::string name) { return {Kind::Param, std::move(name)}; }

    friend bool operator==(const PatternSegment&, const PatternSegment&) = default;
};

// The compiled form of a definition.
struct PatternType {
    // No dynamic segment: the pattern itself, nothing compiled.
    struct Static {
        std::string pattern;
    };
    // One expression and the names of its named groups, in the order they open.
    struct Dynamic {
        regex::Regex regex;
        std::vector<std::string> names;
    };
    // A list definition: every pattern's expression in a set, and each
    // pattern's own expression and names in list order.
    struct DynamicSet {
        RegexSet set;
        std::vector<Dynamic> entries;
    };

    // Out of line: a variant of these compiles its moves and destructors
    // into every unit that handles one. Moves only, like the definition.
    PatternType();
    PatternType(Static s);
    PatternType(Dynamic d);
    PatternType(DynamicSet set);
    PatternType(const PatternType& other) = delete;
    PatternType(PatternType&& other) noexcept;
    PatternType& operator=(const PatternType& other) = delete;
    PatternType& operator=(PatternType&& other) noexcept;
    ~PatternType();

    std::variant<Static, Dynamic, DynamicSet> value;
};

// What parse_param reads from the text at a dynamic segment's "{".
struct ParsedParam {
    PatternSegment segment;  // a param holding the segment's name
    std::string expression;  // "(?P<name>...)" as it goes into the built expression
    std::string_view rest;   // the pattern text after the segment
    bool tail = false;       // the segment is "{name}*" at the end of the pattern
};

// A request path's captured parameters, by name, in group order.
using PathParams = std::vector<std::pair<std::string, std::string>>;

// Moves but does not copy: a definition is built and handed on, and its
// copies (every pattern, expression and segment) would be compiled for nobody.
struct ResourceDef {
    ResourceDef();
    ResourceDef(const ResourceDef& other) = delete;
    ResourceDef(ResourceDef&& other) noexcept;
    ResourceDef& operator=(const ResourceDef& other) = delete;
    ResourceDef& operator=(ResourceDef&& other) noexcept;
    ~ResourceDef();

    std::uint16_t id = 0;
    std::optional<std::string> name;
    Patterns patterns;
    bool is_prefix = false;  // matches a leading part of a path, not the whole path
    PatternType pattern_type;
    std::vector<PatternSegment> segments;

    // A whole-path definition of one pattern: construct(path, false).
    static ResourceDef make(std::string path);

    template <IntoPatternsType P>
    static ResourceDef construct(const P& paths, bool is_prefix) {
        std::vector<ResourceWarning> warnings;
        auto def = from_patterns(IntoPatterns<P>::patterns(paths), is_prefix, warnings);
        return reported(std::move(def), warnings);
    }

    // What construct would build, or the message it would panic with. The
    // warnings it would log are appended to `warnings` instead, in the same
    // order, also those met before a refusal.
    template <IntoPatternsType P>
    static Result<ResourceDef, std::string> try_construct(const P& paths, bool is_prefix,
                                                          std::vector<ResourceWarning>& warnings) {
        return from_patterns(IntoPatterns<P>::patterns(paths), is_prefix, warnings);
    }

    // Whether try_construct(pattern, is_prefix) would accept the single
    // pattern, with the same refusal and the same warnings appended, without
    // building the definition (see check_pattern).
    static Result<Unit, std::string> check(std::string_view pattern, bool is_prefix,
                                           std::vector<ResourceWarning>& warnings) {
        PatternWarnings found;
        auto checked = check_pattern(pattern, is_prefix, found);
        for (const ResourceWarning warning : found)
            warnings.push_back(warning);
        return checked;
    }

    // Parses one pattern. The type is Static or Dynamic, and Dynamic whenever
    // force_dynamic is set.
    static std::pair<PatternType, std::vector<PatternSegment>> parse(std::string_view pattern,
                                                                     bool is_prefix,
                                                                     bool force_dynamic);

    // Reads the dynamic segment at the start of `text`, which begins with "{".
    static ParsedParam parse_param(std::string_view text);

    // Whether `path` matches: the whole path, or for a prefix definition a
    // leading part of it that ends at a "/" or at the end of the path.
    bool is_match(std::string_view path) const;

    // The parameters that a matching path captures; nothing when it does not match.
    std::optional<PathParams> match_path(std::string_view path) const;

  private:
    static Result<ResourceDef, std::string> from_patterns(Patterns patterns, bool is_prefix,
                                                          std::vector<ResourceWarning>& warnings);
    // Logs the warnings, then panics on a refusal.
    static ResourceDef reported(Result<ResourceDef, std::string> def,
                                const std::vector<ResourceWarning>& warnings);
};

}  // namespace tarvo::router
