// Box<T>: one T on the heap with value semantics (copying a box copies the
// value). Syntax trees are recursive (an expression holds expressions, a
// path's generic arguments hold types that hold paths), so some fields must
// be boxes; a box of an incomplete type can be declared, copied and
// destroyed wherever, because it captures how to copy and destroy its value
// where it is made.
#pragma once

#include <memory>
#include <utility>

namespace tarvo::syntax {

template <typename T>
class Box {
  public:
    // T must be complete here.
    Box(T value)  // NOLINT: implicit on purpose, a box stands for its value
        : ptr_(std::make_unique<T>(std::move(value)).release(), &destroy), clone_(&copy) {}

    Box(const Box& other)
        : ptr_(other.clone_(*other.ptr_), other.ptr_.get_deleter()), clone_(other.clone_) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) *this = Box(other);
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    T& operator*() { return *ptr_; }
    const T& operator*() const { return *ptr_; }
    T* operator->() { return ptr_.get(); }
    const T* operator->() const { return ptr_.get(); }
    T& get() { return *ptr_; }
    const T& get() const { return *ptr_; }

  private:
    static void destroy(T* p) { std::unique_ptr<T> owned(p); }
    static T* copy(const T& v) { return std::make_unique<T>(v).release(); }

    // A moved-from box holds null; only assignment and destruction are valid then.
    std::unique_ptr<T, void (*)(T*)> ptr_;
    T* (*clone_)(const T&);
};

}  // namespace tarvo::syntax
