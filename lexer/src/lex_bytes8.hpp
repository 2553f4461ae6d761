// Byte classes tested eight bytes at a time, for the lexer's loops over runs
// of spaces, name characters and literal text: a loop that goes byte by
// byte leaves at a point that no branch predictor guesses, once or twice per
// token. Each test gives the high bit of every byte of a word that is in the
// class; on a big-endian machine the callers go byte by byte instead.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvo::syntax::bytes8 {

inline constexpr bool kEnabled = std::endian::native == std::endian::little;
inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;

inline std::uint64_t load(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
// The bytes whose low seven bits lie in [lo, hi): with the high bit set
// first, the subtractions borrow nothing across bytes.
inline std::uint64_t in_range7(std::uint64_t w, unsigned lo, unsigned hi) {
    const std::uint64_t x = w | kHigh;
    return (x - lo * kOnes) & ~(x - hi * kOnes) & kHigh;
}
inline std::uint64_t ascii(std::uint64_t w) {
    return ~w & kHigh;
}
inline std::uint64_t equal(std::uint64_t w, unsigned char c) {
    return ascii(w) & in_range7(w, c, c + 1u);
}
// ASCII spaces (what the lexer's byte table calls spaces).
inline std::uint64_t spaces(std::uint64_t w) {
    return ascii(w) & (in_range7(w, '\t', '\r' + 1) | in_range7(w, ' ', ' ' + 1));
}
// ASCII letters, digits and `_`.
inline std::uint64_t name_bytes(std::uint64_t w) {
    return ascii(w) & (in_range7(w, '0', '9' + 1) | in_range7(w | 0x20 * kOnes, 'a', 'z' + 1) |
                       in_range7(w, '_', '_' + 1));
}
// The offset in the word of its first byte outside `in_class` (8 for none).
inline unsigned first_outside(std::uint64_t in_class) {
    const std::uint64_t other = ~in_class & kHigh;
    return other ? static_cast<unsigned>(std::countr_zero(other)) / 8 : 8;
}

// The first offset from `i` on (up to `n`) whose byte is outside a class:
// `word` tests eight bytes at a time (giving the high bit of each byte in
// the class), `byte` one byte, for the rest and on big-endian machines.
template <typename Index, typename Word, typename Byte>
inline Index skip(const unsigned char* p, Index i, Index n, Word word, Byte byte) {
    if constexpr (kEnabled) {
        for (; i + 8 <= n; i += 8) {
            const unsigned k = first_outside(word(load(p + i)));
            if (k < 8) return i + k;
        }
    }
    while (i < n && byte(p[i]))
        ++i;
    return i;
}

}  // namespace tarvo::syntax::bytes8

// The same tests sixteen bytes at a time in a vector register, where the
// compiler has one for certain (SSE2 on x86-64): a run of spaces or a name
// is then passed in one step and about half the instructions. Written with
// the compiler's vector extension, so no intrinsics header is parsed.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define TARVO_LEX_BYTES16 1
namespace tarvo::syntax::bytes16 {

using Bytes = unsigned char __attribute__((vector_size(16)));
using Chars = char __attribute__((vector_size(16)));  // what the instruction takes

inline Bytes load(const unsigned char* p) {
    Bytes v;
    std::memcpy(&v, p, 16);
    return v;
}
// One bit per byte, set for the bytes whose lane is all ones.
inline unsigned mask(Bytes lanes) {
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(__builtin_bit_cast(Chars, lanes)));
}
// The lanes whose byte lies in [lo, lo + width]: one unsigned comparison.
inline Bytes within(Bytes v, unsigned char lo, unsigned char width) {
    return (v - lo) <= width;
}
inline Bytes spaces(Bytes v) {
    return (v == ' ') | within(v, '\t', '\r' - '\t');
}
inline Bytes name_bytes(Bytes v) {
    return within(v, '0', 9) | within(v | 0x20, 'a', 25) | (v == '_');
}

// The first offset from `i` on (up to `n`) whose byte is outside the class
// that `lanes` tests, or the first offset from which fewer than sixteen
// bytes are left, and whether it found one.
template <typename Lanes>
inline bool skip(const unsigned char* p, std::uint32_t& i, std::uint32_t n, Lanes lanes) {
    for (; i + 16 <= n; i += 16) {
        const unsigned outside = ~mask(lanes(load(p + i))) & 0xFFFFu;
        if (outside) {
            i += static_cast<std::uint32_t>(std::countr_zero(outside));
            return true;
        }
    }
    return false;
}

}  // namespace tarvo::syntax::bytes16
#endif
