// The first stage of the lexer: splits text into flat raw tokens (whitespace,
// comments, identifiers, lifetimes, literals, single punctuation characters
// and delimiters) the way the Rust compiler's own lexer cuts them. Literal
// contents are not checked here; that is done once a literal is known.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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
};

class Scanner {
  public:
    Scanner(std::string_view text, std::uint32_t pos, bool reserved_prefixes = true)
        : s_(text), pos_(pos), reserved_prefixes_(reserved_prefixes) {}

    // The next raw token; Eof at the end, Error when the text is refused.
    RawToken next();
    const LexError& error() const { return error_; }
    std::uint32_t pos() const { return pos_; }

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

    std::string_view s_;
    std::uint32_t pos_;
    bool reserved_prefixes_;  // edition 2021 and later
    LexError error_;
};

}  // namespace tarvo::syntax
