/*
 * Reads a lifetime as an apostrophe and a name, and writes them back as two tokens in that order.
 */
#include "tarvo/syntax/lifetime.hpp"

namespace tarvo::syntax {

Result<Lifetime, Error> Lifetime::parse(ParseStream& input) {
    auto lt = input.cursor().lifetime();
    if (!lt) return err(input.error("expected lifetime"));
    input.set_cursor(lt.rest);
    return Lifetime{*lt.apostrophe, *lt.name};
}

void Lifetime::to_tokens(TokenStream& out) const {
    out.push(apostrophe);
    out.push(name);
}

}  // namespace tarvo::syntax
