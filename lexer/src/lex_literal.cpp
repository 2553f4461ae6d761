#include "lex_literal.hpp"

#include <cstring>

#include "lex_unicode.hpp"
#include "lex_utf8.hpp"
#include "tarvo/support/join.hpp"

namespace tarvo::syntax {
namespace {

std::optional<LexError> check_number(std::string_view text, const RawToken& t) {
    if (t.lit == LiteralKind::Integer) {
        if (t.empty_int) return LexError{"no valid digits found for number", t.begin};
        if (t.base == NumBase::Binary || t.base == NumBase::Octal) {
            char top = t.base == NumBase::Binary ? '1' : '7';
            for (std::uint32_t i = t.begin + 2; i < t.suffix_begin; ++i) {
                char c = text[i];
                if (c != '_' && c > top)
                    return LexError{t.base == NumBase::Binary
                                        ? "invalid digit for a base 2 literal"
                                        : "invalid digit for a base 8 literal",
                                    i};
            }
        }
        return std::nullopt;
    }
    if (t.empty_exponent) return LexError{"expected at least one digit in exponent", t.begin};
    const char* base = t.base == NumBase::Hexadecimal ? "hexadecimal"
                       : t.base == NumBase::Octal     ? "octal"
                       : t.base == NumBase::Binary    ? "binary"
                                                      : nullptr;
    if (base) return LexError{join({base, " float literal is not supported"}), t.begin};
    return std::nullopt;
}

// The bytes that end a run of printable ASCII in a doc comment's literal:
// controls, quotes, the backslash, and every byte past ASCII.
struct DocEscapeTable {
    bool at[256] = {};
    constexpr DocEscapeTable() {
        for (int c = 0; c < 256; ++c)
            at[c] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\' || c == '\'';
    }
};
constexpr DocEscapeTable kDocEscape{};

// Where the run of bytes from `i` on that go into a doc literal as they are
// ends, eight bytes at a time: doc comments make much of a crate's text.
std::size_t plain_doc_run_end(std::string_view text, std::size_t i) {
#ifdef TARVO_LEX_BYTES16
    // Sixteen at a time first, where the machine has the registers for it.
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        auto at = static_cast<std::uint32_t>(i);
        const auto n = static_cast<std::uint32_t>(text.size());
        if (bytes16::skip(p, at, n, [](bytes16::Bytes v) {
                return bytes16::within(v, 0x20, 0x7E - 0x20) &
                       ~((v == '"') | (v == '\'') | (v == '\\'));
            }))
            return at;
        i = at;
    }
#endif
    return bytes8::skip(
        reinterpret_cast<const unsigned char*>(text.data()), i, text.size(),
        [](std::uint64_t w) {
            const std::uint64_t quotes =
                bytes8::equal(w, '"') | bytes8::equal(w, '\'') | bytes8::equal(w, '\\');
            return bytes8::ascii(w) & bytes8::in_range7(w, 0x20, 0x7F) & ~quotes;
        },
        [](unsigned char c) { return !kDocEscape.at[c]; });
}

}  // namespace

std::optional<QuotedBody> quoted_body(std::string_view text, const RawToken& t) {
    std::uint32_t prefix = 0;
    EscapeMode mode;
    switch (t.lit) {
        case LiteralKind::Str:
            mode = t.raw ? EscapeMode::RawStr : EscapeMode::Str;
            prefix = t.raw ? 1 : 0;
            break;
        case LiteralKind::Char:
            mode = EscapeMode::Char;
            break;
        case LiteralKind::ByteStr:
            mode = t.raw ? EscapeMode::RawByteStr : EscapeMode::ByteStr;
            prefix = t.raw ? 2 : 1;
            break;
        case LiteralKind::CStr:
            mode = t.raw ? EscapeMode::RawCStr : EscapeMode::CStr;
            prefix = t.raw ? 2 : 1;
            break;
        case LiteralKind::Byte:
            mode = EscapeMode::Byte;
            prefix = 1;
            break;
        default:
            return std::nullopt;
    }
    std::uint32_t hashes = 0;
    if (mode == EscapeMode::RawStr || mode == EscapeMode::RawByteStr ||
        mode == EscapeMode::RawCStr) {
        while (text[t.begin + prefix + hashes] == '#')
            ++hashes;
    }
    // Past the prefix, the hashes and the opening quote; before the closing
    // quote, the hashes and the suffix.
    return QuotedBody{t.begin + prefix + hashes + 1, t.suffix_begin - hashes - 1, mode};
}

std::optional<LexError> check_literal(std::string_view text, const RawToken& t) {
    if (t.suffix_begin + 1 == t.end && text[t.suffix_begin] == '_')
        return LexError{"underscore literal suffix is not allowed", t.suffix_begin};
    auto body = quoted_body(text, t);
    if (!body) return check_number(text, t);
    auto e = unescape(text.substr(body->begin, body->end - body->begin), body->mode, nullptr);
    if (!e) return std::nullopt;
    return LexError{std::move(e->message), e->whole_literal ? t.begin : body->begin + e->offset};
}

std::string literal_text(std::string_view source) {
    if (source.find('\r') == std::string_view::npos) return std::string(source);
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') continue;
        out.push_back(source[i]);
    }
    return out;
}

Result<std::string, LexError> doc_comment_text(std::string_view text, const RawToken& t) {
    bool line = t.kind == RawKind::LineComment;
    std::uint32_t begin = t.begin + 3;
    std::uint32_t end = line ? t.end : t.end - 2;
    if (line && end > begin && text[end - 1] == '\r') --end;  // the CR of a CR LF
    std::string_view body = text.substr(begin, end - begin);
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r' || (!line && i + 1 < body.size() && body[i + 1] == '\n')) continue;
        return err(LexError{line ? "bare CR not allowed in doc-comment"
                                 : "bare CR not allowed in block doc-comment",
                            static_cast<std::uint32_t>(begin + i)});
    }
    return literal_text(body);
}

namespace {

// Whether the text of a doc comment holds a CR, which needs a closer look.
bool doc_has_cr(std::string_view text, const RawToken& t) {
    const std::uint32_t begin = t.begin + 3;
    const std::uint32_t end = t.kind == RawKind::LineComment ? t.end : t.end - 2;
    return end > begin && std::memchr(text.data() + begin, '\r', end - begin);
}

}  // namespace

std::optional<LexError> check_doc_comment(std::string_view text, const RawToken& t) {
    if (!doc_has_cr(text, t)) return std::nullopt;
    auto body = doc_comment_text(text, t);
    if (!body) return std::move(body).error();
    return std::nullopt;
}

void doc_attribute_literal(std::string_view text, const RawToken& t, std::string& out) {
    // Most doc comments hold no CR: their text goes straight into the literal.
    if (!doc_has_cr(text, t)) {
        const std::uint32_t begin = t.begin + 3;
        const std::uint32_t end = t.kind == RawKind::LineComment ? t.end : t.end - 2;
        return doc_literal(text.substr(begin, end > begin ? end - begin : 0), out);
    }
    auto body = doc_comment_text(text, t);
    if (body) doc_literal(*body, out);
}

namespace {

// The character at `i`, which ends a plain run, written into a doc literal:
// escaped, or as it is; returns its length. Out of line: the runs between
// such characters are the loop that has to be fast.
[[gnu::noinline]] std::uint32_t doc_char(std::string_view doc_text, std::size_t i,
                                         std::string& out) {
    std::uint32_t n;
    char32_t c = decode_utf8(doc_text, i, n);
    const char* escape = nullptr;
    switch (c) {
        case 0:
            escape = "\\0";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '\'':
            escape = "\\'";
            break;
        default:
            break;
    }
    if (escape)
        out.append(escape, 2);
    else if (c < 0x20 || c == 0x7F || is_grapheme_extend(c) || !is_printable(c))
        append_unicode_escape(out, c);
    else
        out.append(doc_text.data() + i, n);
    return n;
}

}  // namespace

void doc_literal(std::string_view doc_text, std::string& out) {
    out.reserve(out.size() + doc_text.size() + 2);
    out.push_back('"');
    for (std::size_t i = 0; i < doc_text.size();) {
        // Runs of printable ASCII that needs no escape go in whole.
        const std::size_t run = plain_doc_run_end(doc_text, i);
        out.append(doc_text.data() + i, run - i);
        i = run;
        if (i == doc_text.size()) break;
        i += doc_char(doc_text, i, out);
    }
    out.push_back('"');
}

std::optional<LexError> check_raw_name(std::string_view name, std::uint32_t offset, bool lifetime) {
    // Path roots and `_` mean something other than a name: they cannot be raw.
    if (name == "_" || name == "self" || name == "super" || name == "Self" || name == "crate")
        return LexError{
            join({"`", name, "` cannot be a raw ", lifetime ? "lifetime" : "identifier"}), offset};
    return std::nullopt;
}

}  // namespace tarvo::syntax
