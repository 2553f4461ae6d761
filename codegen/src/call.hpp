// What the entries record in the answer of their call.
#pragma once

#include <vector>

#include "tarvo/codegen/lib.hpp"

namespace tarvo::codegen {

// Records the error's messages as the call's answer; the entry then returns
// the item exactly as received.
void fail(const CallContext& cx, const syntax::Error& error);

// Records what the routing package warned about a route path.
// One at a time: a range insert would compile a second way of growing the
// list for a few warnings per call.
inline void record_warnings(const CallContext& cx, const std::vector<Warning>& warnings) {
    for (const Warning& w : warnings)
        cx.answer.warnings.push_back(Warning{w});
}

}  // namespace tarvo::codegen
