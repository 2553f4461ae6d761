/*
 * Decodes UTF-8 strictly, one character at a time; is_utf8 accepts a text when every step
 * succeeds, so an empty text passes.
 */
#include "tarvo/expand/utf8.hpp"

namespace tarvo::cli {

// The offset must be below text.size(), as the lead byte is read unchecked. Length 0 means
// malformed. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives 0xE9.
Decoded decode_utf8_at(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t n = 0;
    char32_t c = 0, min = 0;
    if ((lead & 0xE0) == 0xC0)
        n = 2, c = lead & 0x1F, min = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        n = 3, c = lead & 0x0F, min = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        n = 4, c = lead & 0x07, min = 0x10000;
    else
        return {};
    if (text.size() - at < n) return {};
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {};
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for zero, as well as surrogates and values beyond
    // Unicode's range.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
    return {c, n};
}

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_utf8_at(text, i);
        if (d.length == 0) return false;
        i += d.length;
    }
    return true;
}

}  // namespace tarvo::cli
