// Result<T, E>: either a value or one error, the return type of every
// fallible operation in the project.
#pragma once

#include <cassert>
#include <new>
#include <type_traits>
#include <utility>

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

// The error of a failed Result, on its way into the caller's Result: a
// reference, so that handing an error up a level moves it once, not into a
// wrapper and again out of it. Lives only within the return statement that
// take_err() appears in.
template <typename E>
struct ErrOf {
    E& error;
};

// A hand-written tagged union rather than std::variant<T, E>: every
// fallible function has its own Result type, and a variant costs each of
// them its visitation machinery and a bad_variant_access path in every
// translation unit that uses it; two alternatives need neither.
template <typename T, typename E>
class [[nodiscard]] Result {
    // A Result of plain values is itself a plain value, so that it is
    // returned in registers rather than through memory, and its copies,
    // moves and drop compile to nothing. Clang before 16 does not choose
    // between destructors by their constraints (it takes the first), so
    // there every Result keeps the members that test which one it holds.
#if defined(__clang__) && __clang_major__ < 16
    static constexpr bool kTrivial = false;
#else
    static constexpr bool kTrivial =
        std::is_trivially_copyable_v<T> && std::is_trivially_copyable_v<E>;
#endif

  public:
    using value_type = T;
    using error_type = E;

    // By reference rather than by value: `return value;` then moves the
    // value once, straight into the union, and the caller has no moved-from
    // parameter left to destroy. A plain value still goes by value, in a
    // register.
    Result(T value) requires std::is_trivially_copyable_v<T> : ok_(true) {
        ::new (static_cast<void*>(&value_)) T(value);
    }
    Result(T&& value) requires(!std::is_trivially_copyable_v<T>) : ok_(true) {
        ::new (static_cast<void*>(&value_)) T(std::move(value));
    }
    Result(const T& value) requires(!std::is_trivially_copyable_v<T>) : ok_(true) {
        ::new (static_cast<void*>(&value_)) T(value);
    }
    template <typename U>
    requires std::is_constructible_v<E, U&&> Result(Err<U> e) : ok_(false) {
        ::new (static_cast<void*>(&error_)) E(std::move(e.error));
    }

    template <typename U>
    requires std::is_constructible_v<E, U&&> Result(ErrOf<U> e) : ok_(false) {
        ::new (static_cast<void*>(&error_)) E(std::move(e.error));
    }

    Result(const Result&) requires kTrivial = default;
    Result(Result&&) requires kTrivial = default;
    Result& operator=(const Result&) requires kTrivial = default;
    Result& operator=(Result&&) requires kTrivial = default;
    Result(const Result& o) requires(!kTrivial && std::is_copy_constructible_v<T> &&
                                     std::is_copy_constructible_v<E>)
        : ok_(o.ok_) {
        if (ok_)
            ::new (static_cast<void*>(&value_)) T(o.value_);
        else
            ::new (static_cast<void*>(&error_)) E(o.error_);
    }
    Result(Result&& o) noexcept(std::is_nothrow_move_constructible_v<T>&&
                                    std::is_nothrow_move_constructible_v<E>) requires(!kTrivial)
        : ok_(o.ok_) {
        if (ok_)
            ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
        else
            ::new (static_cast<void*>(&error_)) E(std::move(o.error_));
    }
    Result& operator=(const Result& o) requires(!kTrivial && std::is_copy_constructible_v<T> &&
                                                std::is_copy_constructible_v<E>) {
        if (this != &o) {
            Result copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Result& operator=(Result&& o) noexcept(
        std::is_nothrow_move_constructible_v<T>&&
            std::is_nothrow_move_constructible_v<E>) requires(!kTrivial) {
        if (this == &o) return *this;
        if (ok_ && o.ok_) {
            value_ = std::move(o.value_);
        } else if (!ok_ && !o.ok_) {
            error_ = std::move(o.error_);
        } else {
            destroy();
            // A throwing move leaves an error-free empty state behind in a
            // variant; here the moves of the project's types do not throw.
            ok_ = o.ok_;
            if (ok_)
                ::new (static_cast<void*>(&value_)) T(std::move(o.value_));
            else
                ::new (static_cast<void*>(&error_)) E(std::move(o.error_));
        }
        return *this;
    }
    // The first destructor is the one that tests (see kTrivial).
    ~Result() requires(!kTrivial) {
        destroy();
    }
    ~Result() requires kTrivial = default;

    bool ok() const {
        return ok_;
    }
    explicit operator bool() const {
        return ok();
    }

    T& value() & {
        assert(ok());
        return value_;
    }
    const T& value() const& {
        assert(ok());
        return value_;
    }
    T&& value() && {
        assert(ok());
        return std::move(value_);
    }
    T* operator->() {
        return &value();
    }
    const T* operator->() const {
        return &value();
    }
    T& operator*() & {
        return value();
    }
    const T& operator*() const& {
        return value();
    }

    E& error() & {
        assert(!ok());
        return error_;
    }
    const E& error() const& {
        assert(!ok());
        return error_;
    }
    E&& error() && {
        assert(!ok());
        return std::move(error_);
    }

    // The error alone, for `return std::move(r).take_err();` in a caller
    // whose value type differs.
    ErrOf<E> take_err() && {
        assert(!ok());
        return ErrOf<E>{error_};
    }

  private:
    void destroy() {
        if (ok_)
            value_.~T();
        else
            error_.~E();
    }

    union {
        T value_;
        E error_;
    };
    bool ok_;
};

// A Result that carries no value on success.
struct Unit {};

}  // namespace tarvo

// TARVO_TRY(var, expr): evaluate expr (a Result); on error return its error
// from the enclosing function, otherwise move its value into `var`.
#define TARVO_TRY_CAT2(a, b) a##b
#define TARVO_TRY_CAT(a, b) TARVO_TRY_CAT2(a, b)
#define TARVO_TRY(var, expr)                                              \
    auto TARVO_TRY_CAT(tarvo_try_, __LINE__) = (expr);                    \
    if (!TARVO_TRY_CAT(tarvo_try_, __LINE__).ok())                        \
        return std::move(TARVO_TRY_CAT(tarvo_try_, __LINE__)).take_err(); \
    var = std::move(TARVO_TRY_CAT(tarvo_try_, __LINE__)).value()
