// What a resource definition is built from: one path pattern or a list of
// them, and the conversion of caller types into that form.
#pragma once

#include <concepts>
#include <string>
#include <vector>

#include "tarvo/support/variant.hpp"

namespace tarvo::router {

struct Patterns {
    struct Single {
        std::string pattern;
        friend bool operator==(const Single&, const Single&) = default;
    };
    struct List {
        std::vector<std::string> patterns;
        friend bool operator==(const List&, const List&) = default;
    };

    // Out of line: a variant of these compiles its moves and destructors
    // into every unit that handles one.
    Patterns();
    Patterns(Single single);
    Patterns(List list);
    Patterns(const Patterns& other);
    Patterns(Patterns&& other) noexcept;
    Patterns& operator=(const Patterns& other);
    Patterns& operator=(Patterns&& other) noexcept;
    ~Patterns();

    Variant<Single, List> value;

    friend bool operator==(const Patterns&, const Patterns&) = default;
};

// IntoPatterns<T>::patterns(const T&) converts T without touching it. It is a
// trait rather than an overload set so that the set of accepted types stays
// explicit: a string is one pattern, a vector of strings is a list.
template <typename T>
struct IntoPatterns;

template <>
struct IntoPatterns<std::string> {
    static Patterns patterns(const std::string& path);
};

template <>
struct IntoPatterns<std::vector<std::string>> {
    static Patterns patterns(const std::vector<std::string>& paths);
};

template <>
struct IntoPatterns<Patterns> {
    static Patterns patterns(const Patterns& patterns) { return patterns; }
};

template <typename T>
concept IntoPatternsType = requires(const T& value) {
    { IntoPatterns<T>::patterns(value) } -> std::same_as<Patterns>;
};

}  // namespace tarvo::router
