// A span is a handle to a source location that the host hands out. The core
// never looks inside one: the standalone host maps it to a file position
// through its SourceMap, the compiler bridge to the compiler's own span.
#pragma once

#include <cstdint>
// The declaration of std::hash, without all of <functional>: every header
// that declares a hash specialization makes the template available.
#include <string_view>

namespace tarvo::syntax {

struct Span {
    std::uint32_t id = 0;
    friend bool operator==(Span, Span) = default;
};

}  // namespace tarvo::syntax

template <>
struct std::hash<tarvo::syntax::Span> {
    std::size_t operator()(tarvo::syntax::Span s) const noexcept { return s.id; }
};
