// Literal tokens are kept as source text; their kind, value and suffix are
// read from that text when asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// What a literal is, for the lexer, literal tokens and literal nodes alike.
enum class LiteralKind : std::uint8_t {
    Str,      // "..." or r#"..."#
    ByteStr,  // b"..." or br"..."
    CStr,     // c"..." or cr"..."
    Byte,     // b'x'
    Char,     // 'x'
    Integer,  // 1, 0x1f, 1u8
    Float,    // 1.0, 1e3, 1f32
    Bool,     // `true` or `false`: a literal node (Lit), an identifier token
    Invalid,  // text that is no literal
};

struct LiteralInfo {
    LiteralKind kind = LiteralKind::Invalid;
    bool raw = false;
    std::string_view suffix;  // empty when there is none
};

LiteralInfo classify_literal(std::string_view text);

// A string literal, ordinary or raw, with or without a suffix.
bool is_string_literal(std::string_view text);
inline bool is_string_literal(const Literal& lit) {
    return is_string_literal(lit.text);
}

// The value of a string literal: escapes resolved, a raw string as written.
// Nothing for any other literal, or for an escape that the language refuses.
std::optional<std::string> string_value(std::string_view text);

// The suffix of any literal ("u8" of 1u8, "x" of "a"x); empty when none.
std::string_view literal_suffix(std::string_view text);

// The source text of an ordinary string literal whose value is `value`.
std::string quote_string(std::string_view value);

// A new string literal token with that value.
Literal make_string_literal(std::string_view value, Span span);

}  // namespace tarvo::syntax
