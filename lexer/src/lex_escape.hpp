// The contents of quoted literals: checks them as the compiler does and
// resolves their escapes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvo::syntax {

enum class EscapeMode : std::uint8_t {
    Char,
    Byte,
    Str,
    ByteStr,
    CStr,
    RawStr,
    RawByteStr,
    RawCStr
};

struct EscapeError {
    std::string message;
    std::uint32_t offset = 0;    // into the contents
    bool whole_literal = false;  // the literal as a whole is wrong, not one character
};

// Checks `body`, the text between the quotes, and appends its value to `out`
// when `out` is given (UTF-8 for characters and strings, plain bytes for the
// byte forms). A CR LF pair counts as one line break, as in a source file.
std::optional<EscapeError> unescape(std::string_view body, EscapeMode mode, std::string* out);

}  // namespace tarvo::syntax
