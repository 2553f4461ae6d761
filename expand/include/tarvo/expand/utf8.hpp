// UTF-8 as the command line meets it: arguments, files and names are bytes
// that need not be valid.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarvo::cli {

// The character at byte `at` of `text` and its length in bytes, or length 0
// when the bytes there are not a well-formed UTF-8 sequence (overlong forms,
// surrogates and values past U+10FFFF included).
struct Decoded {
    char32_t c = 0;
    std::size_t length = 0;
};
Decoded decode_utf8_at(std::string_view text, std::size_t at);

bool is_utf8(std::string_view text);

}  // namespace tarvo::cli
