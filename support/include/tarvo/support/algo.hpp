// The few sequence algorithms that the core's sources use, without
// <algorithm>: in C++20 that header brings the whole ranges library with it
// and costs every translation unit that includes it about a third of a
// second of compile time, more than these uses of it are worth. They behave
// as their std:: namesakes; the searches of sorted ranges take random-access
// iterators (pointers, or those of a vector, an array or a span), so that
// neither needs <iterator> (another tenth of a second) for std::distance.
#pragma once

#include <cstddef>

namespace tarvo::algo {

template <typename T>
constexpr const T& min(const T& a, const T& b) {
    return b < a ? b : a;
}

template <typename T>
constexpr const T& max(const T& a, const T& b) {
    return a < b ? b : a;
}

// The first element of [first, last) for which `pred` is false, where the
// range holds every element that satisfies it before every one that does not.
template <typename It, typename Pred>
constexpr It partition_point(It first, It last, Pred pred) {
    auto count = last - first;
    while (count > 0) {
        auto half = count / 2;
        It mid = first + half;
        if (pred(*mid)) {
            first = mid + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// The first element in the sorted range [first, last) for which
// `less(value, element)`, or `last`.
template <typename It, typename T, typename Less>
constexpr It upper_bound(It first, It last, const T& value, Less less) {
    return algo::partition_point(first, last, [&](const auto& e) { return !less(value, e); });
}

template <typename It, typename T>
constexpr It upper_bound(It first, It last, const T& value) {
    return algo::upper_bound(first, last, value, [](const T& v, const auto& e) { return v < e; });
}

// The first element in the sorted range [first, last) for which
// `!less(element, value)`, or `last`.
template <typename It, typename T, typename Less>
constexpr It lower_bound(It first, It last, const T& value, Less less) {
    return algo::partition_point(first, last, [&](const auto& e) { return less(e, value); });
}

template <typename It, typename T>
constexpr It lower_bound(It first, It last, const T& value) {
    return algo::lower_bound(first, last, value, [](const auto& e, const T& v) { return e < v; });
}

template <typename It, typename T>
constexpr bool binary_search(It first, It last, const T& value) {
    It it = algo::lower_bound(first, last, value);
    return it != last && !(value < *it);
}

template <typename It>
constexpr bool is_sorted(It first, It last) {
    if (first == last) return true;
    It next = first;
    for (++next; next != last; first = next, ++next)
        if (*next < *first) return false;
    return true;
}

template <typename It, typename Pred>
constexpr bool all_of(It first, It last, Pred pred) {
    for (; first != last; ++first)
        if (!pred(*first)) return false;
    return true;
}

template <typename It, typename Pred>
constexpr bool any_of(It first, It last, Pred pred) {
    for (; first != last; ++first)
        if (pred(*first)) return true;
    return false;
}

// Copies [first, last) to `out` onwards; the ranges may overlap when `out`
// is before `first`.
template <typename In, typename Out>
constexpr Out copy(In first, In last, Out out) {
    for (; first != last; ++first, ++out)
        *out = *first;
    return out;
}

// Copies [first, last) to the range that ends at `out_end`, last element
// first; the ranges may overlap when `out_end` is after `last`.
template <typename In, typename Out>
constexpr Out copy_backward(In first, In last, Out out_end) {
    while (first != last)
        *--out_end = *--last;
    return out_end;
}

}  // namespace tarvo::algo
