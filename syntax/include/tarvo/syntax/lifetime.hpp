// A lifetime or loop label: 'a, 'static, '_ (an apostrophe joint to an
// identifier, as the token model writes it).
#pragma once

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

struct Lifetime {
    Punct apostrophe;
    Ident name;

    static Result<Lifetime, Error> parse(ParseStream& input);  // "expected lifetime"
    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Lifetime&, const Lifetime&) = default;
};

}  // namespace tarvo::syntax
