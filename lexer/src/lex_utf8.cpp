/*
 * Finds the first place where a text stops being UTF-8, and turns code points into text that an
 * error message can show. The scan runs over ASCII in blocks and checks anything else one sequence
 * at a time, against the ranges its lead byte allows. The escape helpers share one formatter that
 * appends to the caller's string, and describe_char falls back on it for what is neither printable
 * ASCII nor a tab or line break.
 */
#include "lex_utf8.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lex_bytes8.hpp"

namespace tarvo::syntax {

std::size_t find_invalid_utf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Thirty-two, then eight ASCII bytes at a time: most source text is
        // ASCII.
#ifdef TARVO_LEX_BYTES16
        while (i + 32 <= n && !bytes16::mask(bytes16::load(p + i) | bytes16::load(p + i + 16)))
            i += 32;
#else
        while (i + 32 <= n) {
            std::uint64_t words[4];
            // Copied rather than read through a cast pointer, as p + i need not be aligned for a
            // 64-bit load.
            std::memcpy(words, p + i, 32);
            if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) break;
            i += 32;
        }
#endif
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;  // overlong
            if (c == 0xED) hi = 0x9F;  // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;  // overlong
            if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
        } else {
            return i;
        }
        // A failure gives the lead byte's offset, even when a later byte is at fault: for e2 82 at
        // the end, k = 2 runs out of text and i still points at e2.
        if (i + 1 >= n || p[i + 1] < lo || p[i + 1] > hi) return i;
        for (std::size_t k = 2; k < len; ++k)
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return i;
        i += len;
    }
    return std::string_view::npos;
}

std::string unicode_escape(char32_t c) {
    std::string out;
    append_unicode_escape(out, c);
    return out;
}

void append_unicode_escape(std::string& out, char32_t c) {
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
    out.append(buf, static_cast<std::size_t>(n));
}

std::string describe_char(char32_t c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            break;
    }
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    return unicode_escape(c);
}

}  // namespace tarvo::syntax
