// JSON output of the commands that print one object per line. The escaping
// is fixed so that lines can be diffed byte for byte against recorded data:
// '"' and '\' get a backslash, line feed, carriage return and tab use their
// short escapes, every other control character is \u00XX in lower-case hex,
// and everything else (non-ASCII UTF-8 and DEL included) is copied as is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cli {

inline void append_json_string(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

inline std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

inline std::string json_string_array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, items[i]);
    }
    return out + "]";
}

}  // namespace tarvo::cli
