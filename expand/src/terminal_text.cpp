#include "tarvo/expand/terminal_text.hpp"

#include "tarvo/expand/utf8.hpp"

namespace tarvo::cli {
namespace {

void append_hex(std::string& out, unsigned value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string digits;
    do {
        digits.insert(digits.begin(), kHex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    out += digits;
}

bool is_zero_width(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0xFEFF;
}

bool is_wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

std::size_t display_width(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode_utf8_at(text, i);
        if (d.length == 0) {
            ++columns;
            ++i;
            continue;
        }
        i += d.length;
        columns += is_zero_width(d.c) ? 0 : is_wide(d.c) ? 2 : 1;
    }
    return columns;
}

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
