// Atomic<T>: the few operations of std::atomic that the core uses, for an
// integer or a pointer, on the builtins that g++ and clang++ implement
// std::atomic with. In C++20 <atomic> brings the waiting and notification
// machinery along and costs every unit that includes it about a fifth of a
// second to compile, more than a reference count and two slots are worth.
#pragma once

namespace tarvo {

enum class MemoryOrder : int {
    Relaxed = __ATOMIC_RELAXED,
    Acquire = __ATOMIC_ACQUIRE,
    Release = __ATOMIC_RELEASE,
    AcqRel = __ATOMIC_ACQ_REL,
    SeqCst = __ATOMIC_SEQ_CST,
};

template <typename T>
class Atomic {
  public:
    constexpr Atomic() noexcept : value_() {}
    constexpr Atomic(T value) noexcept : value_(value) {}
    Atomic(const Atomic&) = delete;
    Atomic& operator=(const Atomic&) = delete;

    T load(MemoryOrder order = MemoryOrder::SeqCst) const noexcept {
        return __atomic_load_n(&value_, static_cast<int>(order));
    }
    void store(T value, MemoryOrder order = MemoryOrder::SeqCst) noexcept {
        __atomic_store_n(&value_, value, static_cast<int>(order));
    }
    T exchange(T value, MemoryOrder order = MemoryOrder::SeqCst) noexcept {
        return __atomic_exchange_n(&value_, value, static_cast<int>(order));
    }
    // Stores `desired` when the value is `expected`; otherwise loads the
    // value into `expected`.
    bool compare_exchange_strong(T& expected, T desired, MemoryOrder success,
                                 MemoryOrder failure) noexcept {
        return __atomic_compare_exchange_n(&value_, &expected, desired, false,
                                           static_cast<int>(success), static_cast<int>(failure));
    }
    // Integers only; both give the value before the change.
    T fetch_add(T delta, MemoryOrder order = MemoryOrder::SeqCst) noexcept {
        return __atomic_fetch_add(&value_, delta, static_cast<int>(order));
    }
    T fetch_sub(T delta, MemoryOrder order = MemoryOrder::SeqCst) noexcept {
        return __atomic_fetch_sub(&value_, delta, static_cast<int>(order));
    }

  private:
    T value_;
};

}  // namespace tarvo
