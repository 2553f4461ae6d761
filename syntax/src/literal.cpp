// Reading literal tokens: the same scanner and checks as the lexer, applied
// to one literal's text.
#include "tarvo/syntax/literal.hpp"

#include "lex_escape.hpp"
#include "lex_literal.hpp"
#include "lex_scan.hpp"
#include "lex_utf8.hpp"

namespace tarvo::syntax {
namespace {

struct Scanned {
    RawToken token;
    std::uint32_t offset = 0;  // 1 when a minus sign stands before a number
};

// The one literal token that makes up all of `text`, checked as the lexer
// checks it.
std::optional<Scanned> scan_literal(std::string_view text) {
    if (text.empty() || text.size() >= 0xFFFFFFFFu) return std::nullopt;
    if (find_invalid_utf8(text) != std::string_view::npos) return std::nullopt;
    // Scanning starts after the minus sign but offsets still count from the start of the text: for
    // `-5` the token runs from 1 to 2.
    std::uint32_t offset = text[0] == '-' ? 1 : 0;
    Scanner scanner(text, offset);
    RawToken t = scanner.next();
    // The token must reach the end of the text, so `1 2` or a literal with a trailing space is
    // refused.
    if (t.kind != RawKind::Literal || t.end != text.size()) return std::nullopt;
    bool number = t.lit == LitShape::Int || t.lit == LitShape::Float;
    // A minus sign is allowed only before a number, so `-"a"` is refused.
    if (offset == 1 && !number) return std::nullopt;
    // check_literal returns an error when it finds one, so a result here means failure.
    if (check_literal(text, t)) return std::nullopt;
    return Scanned{t, offset};
}

// The suffix is needed beside the shape because it can turn a decimal integer into a float. In
// `0x1f32` the same letters are hexadecimal digits, and the base test keeps it an integer.
LiteralKind kind_of(const RawToken& t, std::string_view suffix) {
    switch (t.lit) {
        case LitShape::Str:
        case LitShape::RawStr:
            return LiteralKind::Str;
        case LitShape::ByteStr:
        case LitShape::RawByteStr:
            return LiteralKind::ByteStr;
        case LitShape::CStr:
        case LitShape::RawCStr:
            return LiteralKind::CStr;
        case LitShape::Byte:
            return LiteralKind::Byte;
        case LitShape::Char:
            return LiteralKind::Char;
        case LitShape::Float:
            return LiteralKind::Float;
        case LitShape::Int:
            // `1f32` is written like an integer but is a float.
            if (t.base == NumBase::Decimal && (suffix == "f32" || suffix == "f64"))
                return LiteralKind::Float;
            return LiteralKind::Integer;
    }
    return LiteralKind::Invalid;
}

}  // namespace

LiteralInfo classify_literal(std::string_view text) {
    auto s = scan_literal(text);
    if (!s) return LiteralInfo{};
    const RawToken& t = s->token;
    LiteralInfo info;
    // Cut from the caller's text, so `1u8` gives `u8`.
    info.suffix = text.substr(t.suffix_begin);
    info.kind = kind_of(t, info.suffix);
    info.raw =
        t.lit == LitShape::RawStr || t.lit == LitShape::RawByteStr || t.lit == LitShape::RawCStr;
    return info;
}

bool is_string_literal(std::string_view text) {
    return classify_literal(text).kind == LiteralKind::Str;
}

// Gives the decoded contents of a plain or raw string. Byte strings, C strings and text that is
// not one whole literal give nullopt.
std::optional<std::string> string_value(std::string_view text) {
    auto s = scan_literal(text);
    if (!s || (s->token.lit != LitShape::Str && s->token.lit != LitShape::RawStr))
        return std::nullopt;
    auto body = quoted_body(text, s->token);
    std::string value;
    // unescape reports a failure through its result, so a true value here drops the partly built
    // string.
    if (unescape(text.substr(body->begin, body->end - body->begin), body->mode, &value))
        return std::nullopt;
    return value;
}

std::string_view literal_suffix(std::string_view text) {
    return classify_literal(text).suffix;
}

}  // namespace tarvo::syntax
