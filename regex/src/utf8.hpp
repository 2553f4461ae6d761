// Decoding one scalar value at a time, for the pattern cursor and the matcher.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo::regex::utf8 {

// What an invalid or truncated sequence decodes to: one byte that no
// character of any expression matches (it lies outside the scalar values).
inline constexpr char32_t kInvalid = 0x110000;

struct Decoded {
    char32_t c;
    std::size_t len;
};

// Decodes the scalar value that starts at `pos` (which must be < text.size()).
inline Decoded decode(std::string_view text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return {kInvalid, 1};
    }
    if (pos + len > text.size()) return {kInvalid, 1};
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return {kInvalid, 1};
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {kInvalid, 1};
    return {c, len};
}

// Writes the encoding of `c` (a scalar value) to `out`; returns its length.
inline std::size_t encode(char32_t c, char* out) {
    auto put = [&](std::size_t i, char32_t v) {
        out[i] = static_cast<char>(static_cast<unsigned char>(v));
    };
    if (c < 0x80) {
        put(0, c);
        return 1;
    }
    if (c < 0x800) {
        put(0, 0xC0 | (c >> 6));
        put(1, 0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        put(0, 0xE0 | (c >> 12));
        put(1, 0x80 | ((c >> 6) & 0x3F));
        put(2, 0x80 | (c & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (c >> 18));
    put(1, 0x80 | ((c >> 12) & 0x3F));
    put(2, 0x80 | ((c >> 6) & 0x3F));
    put(3, 0x80 | (c & 0x3F));
    return 4;
}

}  // namespace tarvo::regex::utf8
