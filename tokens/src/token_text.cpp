/*
 * Manages the heap form of token text and joins texts with strings. A heap text keeps its pointer,
 * then its size, in bytes_, with a tag byte at kInline marking the form.
 */
#include "tarvo/tokens/token_text.hpp"

namespace tarvo::syntax {
namespace {

// Not inlined: every operator+ below is then a jump here, and the string's
// growth is compiled once rather than in each of them.
[[gnu::noinline]] std::string joined(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

}  // namespace

// Frees no earlier heap text, so the caller must have released it. The characters are copied
// before bytes_ is overwritten, so `s` may point into it. A text of 40 characters allocates 41,
// for the closing zero.
void TokenText::assign_heap(const char* s, std::size_t n) {
    char* p = std::allocator<char>().allocate(n + 1);
    std::memcpy(p, s, n);
    p[n] = 0;
    std::memcpy(bytes_, &p, sizeof p);
    std::memcpy(bytes_ + sizeof p, &n, sizeof n);
    bytes_[kInline] = kHeap;
}

// Valid only in the heap form, as pointer and size are read back from bytes_.
void TokenText::release_heap() noexcept {
    std::allocator<char>().deallocate(const_cast<char*>(heap_data()), heap_size() + 1);
    set_empty();
}

std::string operator+(const TokenText& a, const TokenText& b) {
    return joined(a, b);
}
std::string operator+(const TokenText& a, std::string_view b) {
    return joined(a, b);
}
std::string operator+(std::string_view a, const TokenText& b) {
    return joined(a, b);
}
std::string operator+(const TokenText& a, const char* b) {
    return joined(a, b);
}
std::string operator+(const char* a, const TokenText& b) {
    return joined(a, b);
}
std::string operator+(const TokenText& a, const std::string& b) {
    return joined(a, b);
}
std::string operator+(const std::string& a, const TokenText& b) {
    return joined(a, b);
}
// Appends in place, reusing the temporary's buffer when it has room.
std::string operator+(std::string&& a, const TokenText& b) {
    a.append(b.data(), b.size());
    return std::move(a);
}

}  // namespace tarvo::syntax
