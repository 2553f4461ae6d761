// Shared between the item parsers: the end of a function item, once its
// signature has been read.
#pragma once

#include "tarvo/syntax/item.hpp"

namespace tarvo::syntax::detail {

// The body `{ inner attributes, statements }`; the inner attributes go to the
// end of `attrs`.
Result<ItemFn, Error> parse_fn_body(ParseStream& input, std::vector<Attribute> attrs,
                                    Visibility vis, std::optional<Ident> defaultness,
                                    Signature sig);

}  // namespace tarvo::syntax::detail
