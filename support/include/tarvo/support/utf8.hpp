// UTF-8 encoding of one scalar value, for the lexer's escapes and
// normalisation and the engine's literal prefixes alike.
#pragma once

#include <string>

namespace tarvo {

// Appends the encoding of `c` (a scalar value, at most U+10FFFF).
inline void append_utf8(std::string& out, char32_t c) {
    auto put = [&](char32_t v) { out.push_back(static_cast<char>(static_cast<unsigned char>(v))); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace tarvo
