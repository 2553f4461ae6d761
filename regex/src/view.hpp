// View<T>: a pointer and a count, what the engine's tables and class sets
// hand out. Not std::span: <span> brings the base of the ranges library
// with it, about a tenth of a second in every unit that includes it.
#pragma once

#include <cstddef>

namespace tarvo::regex {

template <typename T>
struct View {
    const T* first = nullptr;
    std::size_t count = 0;

    const T* begin() const { return first; }
    const T* end() const { return first + count; }
    std::size_t size() const { return count; }
    const T& operator[](std::size_t i) const { return first[i]; }
};

}  // namespace tarvo::regex
