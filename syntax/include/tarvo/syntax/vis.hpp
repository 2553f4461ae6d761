// Visibility: nothing (inherited), `pub`, `pub(crate)`, `pub(self)`,
// `pub(super)`, `pub(in path)`.
#pragma once

#include <optional>

#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"

namespace tarvo::syntax {

// Moves only, like the items it belongs to (item.hpp).
struct Visibility {
    Visibility() = default;
    Visibility(const Visibility& other) = delete;
    Visibility(Visibility&& other) noexcept;
    Visibility& operator=(const Visibility& other) = delete;
    Visibility& operator=(Visibility&& other) noexcept = delete;
    ~Visibility();

    enum class Kind { Inherited, Public, Restricted };

    std::optional<Ident> pub;
    // The restriction of `pub(...)`: its parentheses, `in` when written,
    // and the path (`crate`, `self`, `super` or the path after `in`).
    std::optional<Delim> paren;
    std::optional<Ident> in;
    std::optional<Path> path;

    // Never fails for a missing `pub`: that is the inherited visibility.
    // `pub (A, B)` of a tuple field is `pub` and leaves the group alone.
    static Result<Visibility, Error> parse(ParseStream& input);

    Kind kind() const;
    bool is_inherited() const { return !pub; }

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Visibility&, const Visibility&) = default;
};

}  // namespace tarvo::syntax
