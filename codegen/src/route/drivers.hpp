// The drivers of route expansion, from the host's token streams to the
// returned tokens and the call's answer. Every failure records its error and
// returns the item exactly as received.
#pragma once

#include <optional>

#include "route/method.hpp"
#include "tarvo/codegen/lib.hpp"

namespace tarvo::codegen::route {

// `route` (no method) and the nine method attributes (their method). The
// streams are the entry's own, taken by reference so that an entry hands
// them on without moving them again; `item` is what a failure returns.
TokenStream with_method(const CallContext& cx, std::optional<MethodType> method, TokenStream& args,
                        TokenStream& item);

// `routes`: one struct for the method attributes stacked on the handler.
TokenStream with_methods(const CallContext& cx, TokenStream& item);

}  // namespace tarvo::codegen::route
