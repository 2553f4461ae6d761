// `#[scope("/prefix")]` on a module: the prefix goes in front of the path of
// every routing attribute on the functions directly inside the module. The
// attributes stay where they are, with the joined path, for the compiler to
// expand afterwards; the scope generates no code of its own.
#pragma once

#include <string_view>
#include <vector>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/support/result.hpp"
#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::codegen::scope {

using syntax::Span;
using syntax::TokenStream;

// The `scope` entry: the rewritten module, or (with the error recorded) the
// item exactly as received. A refused route pattern panics out of it.
TokenStream with_scope(const CallContext& cx, TokenStream args, TokenStream item);

// Checks the arguments, parses the module, rewrites the routing attributes
// of its functions and prints the module back. The routing package's
// warnings about the paths go to `warnings` when given.
Result<TokenStream, syntax::Error> with_scope_inner(const TokenStream& args,
                                                    const TokenStream& item, Span call_site,
                                                    Warnings* warnings = nullptr);

// The attribute with `scope_prefix` in front of its route path when it is a
// routing attribute whose arguments parse; otherwise an unchanged copy.
// The arguments of every attribute in list form are parsed as route
// arguments first, so a string literal at their head is validated as a
// route pattern (and a refused one panics) whatever the attribute's name.
syntax::Attribute modify_attribute_with_scope(const syntax::Attribute& attr,
                                              std::string_view scope_prefix, Span call_site,
                                              Warnings* warnings = nullptr);

// Whether the attribute's path is exactly `get` ... `patch`, `route` or `ROUTE`.
bool has_allowed_methods_in_scope(const syntax::Attribute& attr);

}  // namespace tarvo::codegen::scope
