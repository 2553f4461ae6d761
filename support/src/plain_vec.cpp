#include "tarvo/support/plain_vec.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

namespace tarvo::plain_vec_detail {

namespace {

[[gnu::cold, noreturn]] void out_of_memory() {
    throw std::bad_alloc();
}

// The bytes of `count` elements, refusing counts whose size overflows.
std::size_t bytes_of(std::size_t count, std::size_t elem) {
    if (count > static_cast<std::size_t>(-1) / 2 / elem) out_of_memory();
    return count * elem;
}

}  // namespace

void grow(Block& block, std::size_t elem, std::size_t need) {
    std::size_t capacity = block.capacity < 4 ? 4 : 2 * block.capacity;
    if (capacity < need) capacity = need;
    // A doubling that overflows falls back to what is needed.
    if (capacity > static_cast<std::size_t>(-1) / 2 / elem) capacity = need;
    void* data = std::realloc(block.data, bytes_of(capacity, elem));
    if (data == nullptr) out_of_memory();
    block.data = data;
    block.capacity = capacity;
}

Block copy(const Block& block, std::size_t elem) {
    Block out;
    if (block.size == 0) return out;
    out.data = std::malloc(bytes_of(block.size, elem));
    if (out.data == nullptr) out_of_memory();
    std::memcpy(out.data, block.data, block.size * elem);
    out.size = block.size;
    out.capacity = block.size;
    return out;
}

void release(Block& block) noexcept {
    std::free(block.data);
    block = {};
}

}  // namespace tarvo::plain_vec_detail
