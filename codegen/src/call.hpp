// What the entries record in the answer of their call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/support/result.hpp"

namespace tarvo::codegen {

// A string holding `text`, made out of line: a string built from a view is
// otherwise compiled inline wherever one is made.
std::string copy_text(std::string_view text);

// Records the error's messages as the call's answer; the entry then returns
// the item exactly as received.
void fail(const CallContext& cx, const syntax::Error& error);

// The error of a failing return, `return error_at(span, "...");`: made out
// of line, so that a failure costs the function that returns it one call
// rather than the making, moving and dropping of an error and its message.
[[gnu::cold]] Err<syntax::Error> error_at(Span span, std::string_view message);
// The same over a token sequence (syntax::Error::spanned).
[[gnu::cold]] Err<syntax::Error> error_spanned(const TokenStream& tokens, Span call_site,
                                               std::string_view message);
// The same where `error` is, under `message` (syntax::Error::reported_as).
[[gnu::cold]] Err<syntax::Error> error_reported_as(const syntax::Error& error,
                                                   std::string_view message);

// Records what the routing package warned about a route path.
inline void record_warnings(const CallContext& cx, const Warnings& warnings) {
    cx.answer.warnings.append(warnings.begin(), warnings.end());
}

}  // namespace tarvo::codegen
