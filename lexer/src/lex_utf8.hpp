// UTF-8 helpers for the lexer and the literal readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tarvo/support/utf8.hpp"

namespace tarvo::syntax {

inline constexpr char32_t kNoChar = 0xFFFFFFFF;  // past the end of the text

// The byte offset of the first byte that is not part of well-formed UTF-8
// (overlong forms, surrogates and values past U+10FFFF included), or npos.
std::size_t find_invalid_utf8(std::string_view text);

// Decodes the character at byte `i` of text known to be valid UTF-8; sets
// `len` to its length in bytes. kNoChar (length 0) at the end. Never reads
// past the end, even of text that is not valid.
inline char32_t decode_utf8(std::string_view s, std::size_t i, std::uint32_t& len) {
    if (i >= s.size()) {
        len = 0;
        return kNoChar;
    }
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
    char32_t c = b(i);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    // Text that has not been checked may end inside a character.
    std::uint32_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + need > s.size()) {
        len = 1;
        return 0xFFFD;
    }
    if (c < 0xE0) {
        len = 2;
        return ((c & 0x1F) << 6) | (b(i + 1) & 0x3F);
    }
    if (c < 0xF0) {
        len = 3;
        return ((c & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    }
    len = 4;
    return ((c & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
           (b(i + 3) & 0x3F);
}

// `\u{hex}` as the language writes a character escape.
std::string unicode_escape(char32_t c);
// The same escape appended to `out`, with no string of its own.
void append_unicode_escape(std::string& out, char32_t c);

// A character as an error message shows it: printable ASCII as itself,
// anything else escaped.
std::string describe_char(char32_t c);

}  // namespace tarvo::syntax
