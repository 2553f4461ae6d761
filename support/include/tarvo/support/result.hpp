// Result<T, E>: either a value or one error, the return type of every
// fallible operation in the project.
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

namespace tarvo {

// Wraps an error so that Result's constructors can tell it from a value even
// when T and E are the same type.
template <typename E>
struct Err {
    E error;
};

template <typename E>
Err(E) -> Err<E>;

template <typename E>
Err<std::decay_t<E>> err(E&& e) {
    return Err<std::decay_t<E>>{std::forward<E>(e)};
}

template <typename T, typename E>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    template <typename U>
        requires std::is_constructible_v<E, U&&>
    Result(Err<U> e) : v_(std::in_place_index<1>, std::move(e.error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<0>(v_);
    }
    T&& value() && {
        assert(ok());
        return std::get<0>(std::move(v_));
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    E& error() & {
        assert(!ok());
        return std::get<1>(v_);
    }
    const E& error() const& {
        assert(!ok());
        return std::get<1>(v_);
    }
    E&& error() && {
        assert(!ok());
        return std::get<1>(std::move(v_));
    }

    // The error alone, re-wrapped for a caller whose value type differs.
    Err<E> take_err() && { return Err<E>{std::get<1>(std::move(v_))}; }

private:
    std::variant<T, E> v_;
};

// A Result that carries no value on success.
struct Unit {};

}  // namespace tarvo

// TARVO_TRY(var, expr): evaluate expr (a Result); on error return its error
// from the enclosing function, otherwise move its value into `var`.
#define TARVO_TRY_CAT2(a, b) a##b
#define TARVO_TRY_CAT(a, b) TARVO_TRY_CAT2(a, b)
#define TARVO_TRY(var, expr)                                        \
    auto TARVO_TRY_CAT(tarvo_try_, __LINE__) = (expr);              \
    if (!TARVO_TRY_CAT(tarvo_try_, __LINE__).ok())                  \
        return std::move(TARVO_TRY_CAT(tarvo_try_, __LINE__)).take_err(); \
    var = std::move(TARVO_TRY_CAT(tarvo_try_, __LINE__)).value()
