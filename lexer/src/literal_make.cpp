#include <cstdint>
#include <cstdio>

#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {
namespace {

// The code point of the UTF-8 sequence at `at` and its length, or length 0
// when the bytes there are no well-formed sequence.
struct MadeCodePoint {
    std::uint32_t value = 0;
    std::size_t length = 0;
};

// Out of line: only what is not printable ASCII comes here.
[[gnu::noinline]] MadeCodePoint decode_for_quoting(std::string_view s, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(at);
    std::size_t len = b < 0x80                ? 1
                      : b >= 0xc2 && b < 0xe0 ? 2
                      : b >= 0xe0 && b < 0xf0 ? 3
                      : b >= 0xf0 && b < 0xf5 ? 4
                                              : 0;
    if (len == 0 || at + len > s.size()) return {};
    std::uint32_t v = len == 1 ? b : b & (0x7fu >> len);
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return {};
        v = (v << 6) | (byte(at + i) & 0x3fu);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < kMin[len] || v > 0x10ffff || (v >= 0xd800 && v < 0xe000)) return {};
    return {v, len};
}

// Characters that are written as escapes although the language would take
// them as they are: the compiler refuses the bidirectional overrides and
// isolates in a literal (its deny-by-default lint on text direction), and a
// terminal or an editor acts on controls (C0, DEL and C1, among them the
// escape sequence starters), reorders text around the other direction
// marks, breaks lines at the Unicode separators, or hides text behind the
// zero-width marks. Escaped, the value stays the same and the text shows
// what it holds. Joiners (U+200C, U+200D) stay: scripts and emoji need them.
bool escaped_when_quoted(std::uint32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200b || c == 0x200e ||
           c == 0x200f || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
           c == 0x2060 || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

}  // namespace

std::string quote_string(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < value.size();) {
        char c = value[i];
        // The escapes of two characters picked here and appended in one
        // place, rather than an append of its own for each.
        const char* escape = nullptr;
        switch (c) {
            case '"':
                escape = "\\\"";
                break;
            case '\\':
                escape = "\\\\";
                break;
            case '\n':
                escape = "\\n";
                break;
            case '\r':
                escape = "\\r";
                break;
            case '\t':
                escape = "\\t";
                break;
            case '\0':
                escape = "\\0";
                break;
            default:
                break;
        }
        if (escape) {
            out.append(escape, 2);
            ++i;
            continue;
        }
        // Printable ASCII is written as it is.
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(c);
            ++i;
            continue;
        }
        MadeCodePoint cp = decode_for_quoting(value, i);
        if (cp.length == 0) {
            // Not UTF-8, so no string the language has: copied as it was.
            out.push_back(c);
            ++i;
            continue;
        }
        if (escaped_when_quoted(cp.value)) {
            char buf[16];
            const int n =
                std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp.value));
            out.append(buf, static_cast<std::size_t>(n));
        } else {
            out.append(value.data() + i, cp.length);
        }
        i += cp.length;
    }
    out.push_back('"');
    return out;
}

Literal make_string_literal(std::string_view value, Span span) {
    return Literal{quote_string(value), span};
}

}  // namespace tarvo::syntax
