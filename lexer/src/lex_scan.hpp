// The first stage of the lexer: splits text into flat raw tokens (whitespace,
// comments, identifiers, lifetimes, literals, single punctuation characters
// and delimiters) the way the Rust compiler's own lexer cuts them. Literal
// contents are not checked here; that is done once a literal is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "lex_bytes8.hpp"
#include "lex_utf8.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {

enum class RawKind : std::uint8_t {
    Whitespace,
    LineComment,
    BlockComment,
    Ident,
    RawIdent,     // r#name
    Lifetime,     // 'name
    RawLifetime,  // 'r#name
    Literal,
    Punct,
    Open,
    Close,
    Eof,
    Error,  // the scanner's error() says why
};

enum class DocStyle : std::uint8_t { None, Outer, Inner };

enum class NumBase : std::uint8_t { Binary = 2, Octal = 8, Decimal = 10, Hexadecimal = 16 };

// What the first byte of a token says about it, so that the common tokens
// are told apart by one table look-up (by the scanner, and by the tree
// lexer's own loop for the commonest of them).
enum class Lead : std::uint8_t {
    Other,  // decided character by character
    Space,
    Name,    // an ASCII letter or `_` that starts no literal prefix
    Prefix,  // `b`, `c` or `r`: a name, unless a literal or raw name follows
    Punct,   // a mark other than `/`, which may start a comment
    Open,
    Close,
    Digit,  // an ASCII digit: a number
    Slash,  // `/`: a mark, unless a comment starts there
};

struct LeadTable {
    Lead lead[256] = {};
    // For the bytes that continue a name: 1 ASCII, 2 past ASCII (decoded).
    std::uint8_t cont[256] = {};
    bool space[256] = {};  // ASCII Pattern_White_Space
    static constexpr void set(Lead (&table)[256], std::string_view bytes, Lead lead) {
        for (char c : bytes)
            table[static_cast<unsigned char>(c)] = lead;
    }
    constexpr LeadTable() {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            if (letter) lead[c] = c == 'r' || c == 'b' || c == 'c' ? Lead::Prefix : Lead::Name;
            cont[c] = c >= 0x80 ? 2 : (letter || (c >= '0' && c <= '9')) ? 1 : 0;
        }
        set(lead, " \n\t\r", Lead::Space);
        set(lead, ";,.@#~?:$=!<>-&|+*^%", Lead::Punct);
        set(lead, "([{", Lead::Open);
        set(lead, ")]}", Lead::Close);
        set(lead, "0123456789", Lead::Digit);
        set(lead, "/", Lead::Slash);
        for (char c : std::string_view(" \n\t\r\v\f"))
            space[static_cast<unsigned char>(c)] = true;
    }
};
inline constexpr LeadTable kLead{};

// The first byte from `i` on that is no ASCII space.
inline std::uint32_t skip_spaces(const unsigned char* p, std::uint32_t i, std::uint32_t n) {
#ifdef TARVO_LEX_BYTES16
    if (bytes16::skip(p, i, n, [](bytes16::Bytes v) { return bytes16::spaces(v); })) return i;
#endif
    return bytes8::skip(
        p, i, n, [](std::uint64_t w) { return bytes8::spaces(w); },
        [](unsigned char c) { return kLead.space[c]; });
}

// The first byte from `i` on that is no ASCII letter, digit or `_`.
inline std::uint32_t skip_name_bytes(const unsigned char* p, std::uint32_t i, std::uint32_t n) {
#ifdef TARVO_LEX_BYTES16
    if (bytes16::skip(p, i, n, [](bytes16::Bytes v) { return bytes16::name_bytes(v); })) return i;
#endif
    return bytes8::skip(
        p, i, n, [](std::uint64_t w) { return bytes8::name_bytes(w); },
        [](unsigned char c) { return kLead.cont[c] == 1; });
}

// Whether the token at byte `i` of `p` (`n` bytes) is a mark: what makes the
// mark right before it joint. Every mark but `/` is one byte that the table
// names; `/` is a mark unless a comment starts there.
inline bool starts_punct(const unsigned char* p, std::uint32_t i, std::uint32_t n) {
    if (i >= n) return false;
    if (kLead.lead[p[i]] == Lead::Punct) return true;
    return p[i] == '/' && (i + 1 >= n || (p[i + 1] != '/' && p[i + 1] != '*'));
}

struct RawToken {
    RawKind kind = RawKind::Eof;
    std::uint32_t begin = 0;  // byte offsets into the scanned text
    std::uint32_t end = 0;
    DocStyle doc = DocStyle::None;       // comments
    LiteralKind lit = LiteralKind::Str;  // literals: Integer for `1f32` too, as written
    bool raw = false;                    // literals: r"..", br"..", cr".."
    std::uint32_t suffix_begin = 0;      // literals: where the suffix starts (== end: none)
    NumBase base = NumBase::Decimal;
    bool empty_int = false;           // `0x` with no digit
    bool empty_exponent = false;      // `1e` with no digit
    bool starts_with_number = false;  // lifetimes: `'1a`
    bool non_ascii = false;           // names: a character past ASCII (kept in NFC)

    // Back to the defaults, field by field: `*this = RawToken{}` goes
    // through a temporary that the compiler writes in bytes and reads back
    // in words, which stalls on every token.
    void reset(std::uint32_t at) {
        kind = RawKind::Eof;
        begin = at;
        end = at;
        doc = DocStyle::None;
        lit = LiteralKind::Str;
        raw = false;
        suffix_begin = 0;
        base = NumBase::Decimal;
        empty_int = false;
        empty_exponent = false;
        starts_with_number = false;
        non_ascii = false;
    }
};

class Scanner {
  public:
    Scanner(std::string_view text, std::uint32_t pos, bool reserved_prefixes = true)
        : s_(text), pos_(pos), reserved_prefixes_(reserved_prefixes) {}

    // The next raw token; Eof at the end, Error when the text is refused.
    RawToken next() {
        RawToken t;
        next(t);
        return t;
    }
    // The same into `t`: a token is written field by field, and a copy of
    // it read right after as a whole stalls on those writes.
    void next(RawToken& t);
    // The next token that is not whitespace or an ordinary comment.
    void next_significant(RawToken& t);
    const LexError& error() const { return error_; }
    std::uint32_t pos() const { return pos_; }
    // Goes on from byte `pos`, for a caller that took the tokens before it
    // itself.
    void set_pos(std::uint32_t pos) { pos_ = pos; }
    bool reserved_prefixes() const { return reserved_prefixes_; }

  private:
    char32_t at(std::uint32_t i, std::uint32_t& len) const { return decode_utf8(s_, i, len); }
    char32_t first() const;
    char32_t second() const;
    char32_t third() const;
    char32_t bump();
    bool eof() const { return pos_ >= s_.size(); }
    template <typename Pred>
    void eat_while(Pred pred) {
        while (!eof() && pred(first()))
            bump();
    }
    void eat_until(char byte);
    void eat_ascii_whitespace();
    void eat_id_continue();
    void eat_id_continue_slow();
    bool ascii_name(RawToken& t);
    bool eat_decimal_digits();
    bool eat_hexadecimal_digits();
    bool eat_float_exponent();
    void eat_literal_suffix(RawToken& t);

    void scan(char32_t c, RawToken& t);
    void line_comment(RawToken& t);
    void block_comment(RawToken& t);
    void ident_or_unknown_prefix(RawToken& t);
    void raw_ident(RawToken& t);
    void invalid_ident(RawToken& t);
    void lifetime_or_char(RawToken& t);
    void number(char32_t first_digit, RawToken& t);
    void quoted(LiteralKind kind, bool single, RawToken& t);
    void raw_string(LiteralKind kind, RawToken& t);
    void c_or_byte_string(bool is_byte, RawToken& t);
    bool single_quoted_string();
    bool double_quoted_string();
    void fail(RawToken& t, std::uint32_t offset, std::string message);
    // The message's string made out of line, not at every fault.
    void fail(RawToken& t, std::uint32_t offset, const char* message);

    std::string_view s_;
    std::uint32_t pos_;
    bool non_ascii_ = false;  // the name being scanned has a character past ASCII
    bool reserved_prefixes_;  // edition 2021 and later
    LexError error_;
};

}  // namespace tarvo::syntax
