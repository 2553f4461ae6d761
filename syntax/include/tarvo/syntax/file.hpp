// A whole source file: its inner attributes, then its items.
#pragma once

#include <vector>

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/item.hpp"
#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

struct File {
    std::vector<Attribute> attrs;  // inner attributes
    std::vector<Item> items;

    static Result<File, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
};

}  // namespace tarvo::syntax
