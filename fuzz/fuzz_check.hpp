// What every harness shares: reporting a broken property loudly (the input
// is then kept by the fuzzer as a crash), and small helpers on the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tarvo::fuzz {

[[noreturn]] inline void fail(std::string_view property, std::string_view detail) {
    // Written as bytes: the detail may hold a NUL from the input.
    std::fputs("\n*** broken: ", stderr);
    std::fwrite(property.data(), 1, property.size(), stderr);
    std::fputc('\n', stderr);
    std::fwrite(detail.data(), 1, detail.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

inline void require(bool holds, std::string_view property, std::string_view detail = {}) {
    if (!holds) fail(property, detail);
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The text before the first line break and the text after it.
struct Lines {
    std::string_view first;
    std::string_view rest;
};

inline Lines split_first_line(std::string_view text) {
    std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return {text, {}};
    return {text.substr(0, nl), text.substr(nl + 1)};
}

inline bool is_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80                ? 1
                          : b >= 0xc2 && b < 0xe0 ? 2
                          : b >= 0xe0 && b < 0xf0 ? 3
                          : b >= 0xf0 && b < 0xf5 ? 4
                                                  : 0;
        if (len == 0 || i + len > s.size()) return false;
        std::uint32_t v = len == 1 ? b : b & (0x7fu >> len);
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            v = (v << 6) | (c & 0x3fu);
        }
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < kMin[len] || v > 0x10ffff || (v >= 0xd800 && v < 0xe000)) return false;
        i += len;
    }
    return true;
}

}  // namespace tarvo::fuzz
