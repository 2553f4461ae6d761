/*
 * Makes text fit to print on a terminal by copying harmless characters and spelling out the others
 * as visible ASCII escapes. terminal_safe decodes one character at a time and asks needs_escape
 * about it; bytes that aren't UTF-8 are escaped singly. Since escapes are plain ASCII, their byte
 * count is also their display width.
 */
#include "tarvo/expand/terminal_text.hpp"

#include "tarvo/expand/utf8.hpp"

namespace tarvo::cli {
namespace {

void append_hex(std::string& out, unsigned value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    // Tests at the end so that zero still gives one digit.
    do {
        digits.insert(digits.begin(), kHex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    out += digits;
}

}  // namespace

// Covers control characters and the Unicode direction controls, which can make text display in
// another order than it is stored.
bool needs_escape(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

std::string terminal_safe(std::string_view text, Layout layout) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_utf8_at(text, i);
        if (d.length == 0) {
            out += "\\x";
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x10) out += '0';
            append_hex(out, byte);
            // Moves on by one byte only, so a valid character right after a bad byte is still
            // decoded.
            ++i;
            continue;
        }
        const std::string_view raw = text.substr(i, d.length);
        i += d.length;
        if (!needs_escape(d.c)) {
            out += raw;
            continue;
        }
        switch (d.c) {
            case '\n':
                out += layout == Layout::Kept ? "\n" : "\\n";
                break;
            case '\t':
                out += layout == Layout::Kept ? "\t" : "\\t";
                break;
            // Escaped in either layout, since a bare carriage return would let later text
            // overwrite the line.
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += "\\u{";
                append_hex(out, static_cast<unsigned>(d.c));
                out += '}';
        }
    }
    return out;
}

}  // namespace tarvo::cli
