// The drivers of route expansion, from the host's token streams to the
// returned tokens. Every failure returns the item exactly as received,
// followed by the error's compile-error invocations.
#pragma once

#include <optional>

#include "tarvo/codegen/route/method.hpp"

namespace tarvo::codegen::route {

// `route` (no method) and the nine method attributes (their method).
TokenStream with_method(std::optional<MethodType> method, TokenStream args, TokenStream item,
                        Span call_site);

// `routes`: one struct for the method attributes stacked on the handler.
TokenStream with_methods(TokenStream item, Span call_site);

}  // namespace tarvo::codegen::route
