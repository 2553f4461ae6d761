/*
 * Turns a text value into the source form of a string literal, quotes and escapes included, and
 * wraps that text with a span as a Literal.
 */
#include <cstdio>

#include "tarvo/syntax/literal.hpp"

namespace tarvo::syntax {

std::string quote_string(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('"');
    for (char c : value) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
    return out;
}

Literal make_string_literal(std::string_view value, Span span) {
    return Literal{quote_string(value), span};
}

}  // namespace tarvo::syntax
