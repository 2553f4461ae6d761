// PlainVec<T>: a growable array of plain values (trivially copyable and
// destructible), for the arenas and working lists of the engine and the
// router.
//
// Why not std::vector: every vector<T> compiles its own growth, copies,
// iterators and drop (20 to 80 functions, instantiated and optimised again
// in every unit that uses it). Plain values move as bytes, so here the
// growth and the copies are a handful of functions shared by every element
// type, out of line, and what each type compiles is a few lines of indexing.
#pragma once

#include <cstddef>
#include <type_traits>

namespace tarvo {

namespace plain_vec_detail {

struct Block {
    void* data = nullptr;
    std::size_t size = 0;  // in elements
    std::size_t capacity = 0;
};

// Room for at least `need` elements of `elem` bytes, growing by doubling.
void grow(Block& block, std::size_t elem, std::size_t need);
// A fresh block holding the same `size` elements.
Block copy(const Block& block, std::size_t elem);
void release(Block& block) noexcept;

}  // namespace plain_vec_detail

template <typename T>
class PlainVec {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "a PlainVec holds values that move as bytes");

  public:
    PlainVec() = default;
    PlainVec(std::size_t count, const T& value) { assign(count, value); }
    PlainVec(const PlainVec& other) : b_(plain_vec_detail::copy(other.b_, sizeof(T))) {}
    PlainVec(PlainVec&& other) noexcept : b_(other.b_) { other.b_ = {}; }
    PlainVec& operator=(const PlainVec& other) {
        if (this != &other) {
            PlainVec fresh(other);
            *this = static_cast<PlainVec&&>(fresh);
        }
        return *this;
    }
    PlainVec& operator=(PlainVec&& other) noexcept {
        if (this != &other) {
            plain_vec_detail::release(b_);
            b_ = other.b_;
            other.b_ = {};
        }
        return *this;
    }
    ~PlainVec() { plain_vec_detail::release(b_); }

    std::size_t size() const { return b_.size; }
    bool empty() const { return b_.size == 0; }
    std::size_t capacity() const { return b_.capacity; }

    T* data() { return static_cast<T*>(b_.data); }
    const T* data() const { return static_cast<const T*>(b_.data); }
    T* begin() { return data(); }
    T* end() { return data() + b_.size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + b_.size; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[b_.size - 1]; }
    const T& back() const { return data()[b_.size - 1]; }

    void reserve(std::size_t count) {
        if (count > b_.capacity) plain_vec_detail::grow(b_, sizeof(T), count);
    }
    // `value` may be an element of this array: it is read before any growth.
    void push_back(const T& value) {
        const T copy = value;
        if (b_.size == b_.capacity) plain_vec_detail::grow(b_, sizeof(T), b_.size + 1);
        data()[b_.size++] = copy;
    }
    // Appends [first, last), which must not lie in this array.
    void append(const T* first, const T* last) {
        const std::size_t count = static_cast<std::size_t>(last - first);
        reserve(b_.size + count);
        T* out = data() + b_.size;
        for (std::size_t i = 0; i < count; ++i)
            out[i] = first[i];
        b_.size += count;
    }
    void pop_back() { --b_.size; }
    void clear() { b_.size = 0; }
    // Keeps the first `count` elements (count <= size()).
    void truncate(std::size_t count) { b_.size = count; }
    // New elements are value-initialised.
    void resize(std::size_t count) {
        reserve(count);
        for (std::size_t i = b_.size; i < count; ++i)
            data()[i] = T{};
        b_.size = count;
    }
    void assign(std::size_t count, const T& value) {
        const T copy = value;
        b_.size = 0;
        reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            data()[i] = copy;
        b_.size = count;
    }

  private:
    plain_vec_detail::Block b_;
};

}  // namespace tarvo
