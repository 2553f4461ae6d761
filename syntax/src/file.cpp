#include "tarvo/syntax/file.hpp"

namespace tarvo::syntax {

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
