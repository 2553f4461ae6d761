// What the entries record in the answer of their call.
#pragma once

#include "tarvo/codegen/lib.hpp"

namespace tarvo::codegen {

// Records the error's messages as the call's answer; the entry then returns
// the item exactly as received.
void fail(const CallContext& cx, const syntax::Error& error);

// Records the routing package's warnings for the path literal at `span`.
template <typename Warnings>
void record_warnings(const CallContext& cx, const Warnings& warnings) {
    cx.answer.warnings.insert(cx.answer.warnings.end(), warnings.begin(), warnings.end());
}

}  // namespace tarvo::codegen
