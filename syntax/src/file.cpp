/*
 * Reads a file as inner attributes followed by items and prints both back in that order. The
 * attributes must be read first, because the item parser accepts only outer ones.
 */
#include "tarvo/syntax/file.hpp"

#include "grammar_internal.hpp"

namespace tarvo::syntax {

Result<std::vector<Item>, Error> parse_items(ParseStream& in) {
    std::vector<Item> items;
    TARVO_TRY_UNIT(parse_items_into(in, items));
    return items;
}

Result<File, Error> File::parse(ParseStream& input) {
    TARVO_TRY(std::vector<Attribute> attrs, Attribute::parse_inner(input));
    TARVO_TRY(std::vector<Item> items, parse_items(input));
    return File{std::move(attrs), std::move(items)};
}

void File::to_tokens(TokenStream& out) const {
    syntax::to_tokens(attrs, out);
    syntax::to_tokens(items, out);
}

}  // namespace tarvo::syntax
