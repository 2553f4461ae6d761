// Variant<Ts...>: one value of one of a few types, the subset of
// std::variant that the core uses (index, get_if, holds_alternative, get,
// visit of one variant, ==), without <variant>.
//
// Why not std::variant: each std::variant type instantiates a tower of
// base classes (one per special member) whose members dispatch through
// generated function tables, a lambda per alternative and operation, and
// every translation unit that copies, moves, compares or drops one compiles
// and optimises all of it again. Here each operation is one function whose
// body tests the index against every alternative in a single fold, which
// the optimiser turns into the same switch.
//
// Unlike std::variant it is never valueless: every alternative must be
// nothrow-movable (an assignment that changes the alternative copies into a
// temporary first), and get<T> of the wrong alternative is a bug (asserted),
// not an exception.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace tarvo {

// An alternative that holds nothing: an empty state that is its own type.
struct Monostate {
    friend bool operator==(Monostate, Monostate) { return true; }
};

namespace variant_detail {

template <typename T, typename... Ts>
constexpr std::size_t index_of() {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (same[i]) return i;
    return sizeof...(Ts);
}

template <typename... Ts>
constexpr std::size_t max_size() {
    std::size_t m = 0;
    ((m = sizeof(Ts) > m ? sizeof(Ts) : m), ...);
    return m;
}

template <std::size_t I, typename T, typename... Ts>
struct Nth {
    using type = typename Nth<I - 1, Ts...>::type;
};
template <typename T, typename... Ts>
struct Nth<0, T, Ts...> {
    using type = T;
};
template <std::size_t I, typename... Ts>
using nth = typename Nth<I, Ts...>::type;

}  // namespace variant_detail

template <typename... Ts>
class Variant {
    static_assert(sizeof...(Ts) > 0 && sizeof...(Ts) < 256);
    static_assert((std::is_nothrow_move_constructible_v<Ts> && ...),
                  "every alternative of a Variant moves without throwing");

  public:
    // The index of alternative T.
    template <typename T>
    static constexpr std::size_t index_of = variant_detail::index_of<T, Ts...>();
    template <typename T>
    static constexpr bool holds_type = index_of<T> < sizeof...(Ts);

    // The first alternative, default-constructed.
    Variant() requires std::is_default_constructible_v<variant_detail::nth<0, Ts...>> : index_(0) {
        ::new (raw()) variant_detail::nth<0, Ts...>();
    }
    // One of the alternatives, by its own type.
    template <typename U, typename T = std::remove_cvref_t<U>>
    requires(holds_type<T>) Variant(U&& value) : index_(index_of<T>) {
        ::new (raw()) T(std::forward<U>(value));
    }

    Variant(const Variant& other) requires(std::is_copy_constructible_v<Ts>&&...)
        : index_(other.index_) {
        const std::size_t i = index_;
        (void)((i == index_of<Ts> && (::new (raw()) Ts(other.template ref<Ts>()), true)) || ...);
    }
    Variant(Variant&& other) noexcept : index_(other.index_) { construct_from(std::move(other)); }
    Variant& operator=(const Variant& other) requires(std::is_copy_constructible_v<Ts>&&...) {
        if (this == &other) return *this;
        const std::size_t i = index_;
        if (i == other.index_) {
            (void)((i == index_of<Ts> && (void(ref<Ts>() = other.template ref<Ts>()), true)) ||
                   ...);
            return *this;
        }
        Variant copy(other);
        return *this = std::move(copy);
    }
    Variant& operator=(Variant&& other) noexcept {
        if (this == &other) return *this;
        const std::size_t i = index_;
        if (i == other.index_) {
            (void)((i == index_of<Ts> &&
                    (void(ref<Ts>() = std::move(other.template ref<Ts>())), true)) ||
                   ...);
            return *this;
        }
        destroy();
        index_ = other.index_;
        construct_from(std::move(other));
        return *this;
    }
    ~Variant() { destroy(); }

    std::size_t index() const { return index_; }

    // The alternative T, which must be the one held.
    template <typename T>
    T& ref() {
        static_assert(holds_type<T>);
        assert(index_ == index_of<T>);
        return *std::launder(reinterpret_cast<T*>(storage_));
    }
    template <typename T>
    const T& ref() const {
        static_assert(holds_type<T>);
        assert(index_ == index_of<T>);
        return *std::launder(reinterpret_cast<const T*>(storage_));
    }

    friend bool operator==(const Variant& a, const Variant& b) {
        const std::size_t i = a.index_;
        if (i != b.index_) return false;
        bool equal = true;
        (void)((i == index_of<Ts> &&
                (void(equal = a.template ref<Ts>() == b.template ref<Ts>()), true)) ||
               ...);
        return equal;
    }

  private:
    void* raw() { return static_cast<void*>(storage_); }
    // Each operation tests the index (read once) against the alternatives in
    // turn and stops at the one held.
    void construct_from(Variant&& other) noexcept {
        const std::size_t i = index_;
        (void)((i == index_of<Ts> &&
                (::new (raw()) Ts(std::move(other.template ref<Ts>())), true)) ||
               ...);
    }
    void destroy() noexcept {
        const std::size_t i = index_;
        (void)((i == index_of<Ts> && (ref<Ts>().~Ts(), true)) || ...);
    }

    alignas(Ts...) unsigned char storage_[variant_detail::max_size<Ts...>()];
    std::uint8_t index_;
};

template <typename T, typename... Ts>
bool holds_alternative(const Variant<Ts...>& v) {
    return v.index() == Variant<Ts...>::template index_of<T>;
}

template <typename T, typename... Ts>
T* get_if(Variant<Ts...>* v) {
    return v && holds_alternative<T>(*v) ? &v->template ref<T>() : nullptr;
}
template <typename T, typename... Ts>
const T* get_if(const Variant<Ts...>* v) {
    return v && holds_alternative<T>(*v) ? &v->template ref<T>() : nullptr;
}

template <typename T, typename... Ts>
T& get(Variant<Ts...>& v) {
    return v.template ref<T>();
}
template <typename T, typename... Ts>
const T& get(const Variant<Ts...>& v) {
    return v.template ref<T>();
}

namespace variant_detail {

// The alternatives from I on, tested in turn; the last one needs no test.
template <std::size_t I, typename F, typename V, typename... Ts>
decltype(auto) visit_from(F& f, V& v) {
    using T = nth<I, Ts...>;
    if constexpr (I + 1 < sizeof...(Ts)) {
        if (v.index() != I) return visit_from<I + 1, F, V, Ts...>(f, v);
    }
    return f(v.template ref<T>());
}

}  // namespace variant_detail

// Calls `f` with the held alternative; every call must give the same type.
template <typename F, typename... Ts>
decltype(auto) visit(F&& f, Variant<Ts...>& v) {
    return variant_detail::visit_from<0, F, Variant<Ts...>, Ts...>(f, v);
}
template <typename F, typename... Ts>
decltype(auto) visit(F&& f, const Variant<Ts...>& v) {
    return variant_detail::visit_from<0, F, const Variant<Ts...>, Ts...>(f, v);
}

}  // namespace tarvo
