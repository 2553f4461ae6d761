// Reading literal tokens: the same scanner and checks as the lexer, applied
// to one literal's text.
#include "tarvo/lexer/literal.hpp"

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
    std::uint32_t offset = text[0] == '-' ? 1 : 0;
    Scanner scanner(text, offset);
    RawToken t = scanner.next();
    if (t.kind != RawKind::Literal || t.end != text.size()) return std::nullopt;
    bool number = t.lit == LiteralKind::Integer || t.lit == LiteralKind::Float;
    if (offset == 1 && !number) return std::nullopt;
    if (check_literal(text, t)) return std::nullopt;
    return Scanned{t, offset};
}

LiteralKind kind_of(const RawToken& t, std::string_view suffix) {
    // `1f32` is written like an integer but is a float.
    if (t.lit == LiteralKind::Integer && t.base == NumBase::Decimal &&
        (suffix == "f32" || suffix == "f64"))
        return LiteralKind::Float;
    return t.lit;
}

}  // namespace

LiteralInfo classify_literal(std::string_view text) {
    auto s = scan_literal(text);
    if (!s) return LiteralInfo{};
    const RawToken& t = s->token;
    LiteralInfo info;
    info.suffix = text.substr(t.suffix_begin);
    info.kind = kind_of(t, info.suffix);
    info.raw = t.raw;
    return info;
}

bool is_string_literal(std::string_view text) {
    return classify_literal(text).kind == LiteralKind::Str;
}

std::optional<std::string> string_value(std::string_view text) {
    auto s = scan_literal(text);
    if (!s || s->token.lit != LiteralKind::Str) return std::nullopt;
    auto body = quoted_body(text, s->token);
    std::string value;
    if (unescape(text.substr(body->begin, body->end - body->begin), body->mode, &value))
        return std::nullopt;
    return value;
}

std::string_view literal_suffix(std::string_view text) {
    return classify_literal(text).suffix;
}

}  // namespace tarvo::syntax
