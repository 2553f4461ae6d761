/*
 * Cuts text into raw tokens one at a time. next() classes the byte at pos_ with the kLead table,
 * finishes ASCII spaces, plain names and single marks itself, and hands the rest to scan() or
 * ident_or_unknown_prefix() with the first character already consumed. The routines share pos_,
 * which each leaves just past what it took, so that next() can read the token's end from it
 * afterwards. A refusal goes through fail(), which keeps the reason in error_ and turns the token
 * into an Error; scanning can then go on from wherever pos_ stopped.
 */
#include "lex_scan.hpp"

#include <cstdio>
#include <string>

#include "lex_unicode.hpp"
#include "tarvo/support/join.hpp"

namespace tarvo::syntax {

// Decodes the character at pos_ without consuming it. The digit loops below make no eof() test, so
// they rely on what this gives at the end of the text being neither a digit nor `_`.
char32_t Scanner::first() const {
    std::uint32_t n;
    return at(pos_, n);
}

// The first character is decoded just for its length, since a character may take several bytes.
// The offset `pos_ + n` is worked out before the second call overwrites `n`.
char32_t Scanner::second() const {
    std::uint32_t n;
    at(pos_, n);
    return at(pos_ + n, n);
}

char32_t Scanner::third() const {
    std::uint32_t n, m;
    at(pos_, n);
    at(pos_ + n, m);
    return at(pos_ + n + m, m);
}

// The flag is raised for a character past ASCII in any kind of token, but routines that skip bytes
// without bump() leave it alone, so it means something for names only.
char32_t Scanner::bump() {
    std::uint32_t n;
    char32_t c = at(pos_, n);
    pos_ += n;
    if (c >= 0x80) non_ascii_ = true;
    return c;
}

// A name of ASCII letters, digits and `_` followed by an ASCII character that
// continues no name and makes no reserved prefix: the common name, taken
// whole here. Anything else is left to ident_or_unknown_prefix.
bool Scanner::ascii_name(RawToken& t) {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    const auto n = static_cast<std::uint32_t>(s_.size());
    // The byte at pos_ is skipped untested: callers come here only when the table has classed it
    // as a letter or `_`.
    std::uint32_t i = pos_ + 1;
    while (i < n && kLead.cont[p[i]] == 1)
        ++i;
    if (i < n) {
        const unsigned char after = p[i];
        // pos_ has not moved yet, so the caller can start the name again on the slow path. A byte
        // past ASCII may continue the name or be an emoji, and both need decoding.
        if (after >= 0x80) return false;
        if (reserved_prefixes_ && (after == '#' || after == '"' || after == '\'')) return false;
    }
    pos_ = i;
    t.kind = RawKind::Ident;
    // The end is set here because next() returns at once on success, without reaching its own last
    // lines.
    t.end = i;
    return true;
}

void Scanner::eat_id_continue() {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    const auto n = static_cast<std::uint32_t>(s_.size());
    std::uint32_t i = pos_;
    while (i < n && kLead.cont[p[i]] == 1)
        ++i;
    pos_ = i;
    // Class 2 says only that the byte is past ASCII. Whether its character continues the name is
    // known after decoding, so the slow loop may well take nothing.
    if (i < n && kLead.cont[p[i]] == 2) eat_id_continue_slow();
}

// Finishes the name from the first byte past ASCII, taking ASCII and decoded characters alike, so
// a name such as `aéb` needs no return to the fast loop.
void Scanner::eat_id_continue_slow() {
    while (pos_ < s_.size()) {
        auto b = static_cast<unsigned char>(s_[pos_]);
        if (b < 0x80) {
            if (!is_ascii_ident_continue(b)) return;
            ++pos_;
        } else {
            std::uint32_t n;
            if (!is_id_continue(at(pos_, n))) return;
            pos_ += n;
            // bump() is not used here, so the flag has to be raised by hand; without it the token
            // would pass for a plain ASCII name.
            non_ascii_ = true;
        }
    }
}

// Stops at the byte without consuming it, or at the end of the text. Searching by byte is sound
// for an ASCII byte, which never occurs inside a longer UTF-8 sequence.
void Scanner::eat_until(char byte) {
    auto i = s_.find(byte, pos_);
    pos_ = static_cast<std::uint32_t>(i == std::string_view::npos ? s_.size() : i);
}

// Underscores are consumed but do not count as digits: `__` moves pos_ by two and still gives
// false, which is how `0b__` comes to be marked empty_int.
bool Scanner::eat_decimal_digits() {
    bool has_digits = false;
    for (;;) {
        char32_t c = first();
        if (c == '_') {
            bump();
        } else if (is_ascii_digit(c)) {
            has_digits = true;
            bump();
        } else {
            return has_digits;
        }
    }
}

bool Scanner::eat_hexadecimal_digits() {
    bool has_digits = false;
    for (;;) {
        char32_t c = first();
        if (c == '_') {
            bump();
        } else if (is_hex_digit(c)) {
            has_digits = true;
            bump();
        } else {
            return has_digits;
        }
    }
}

// The sign is consumed even when no digit follows, so `1e+` is one token with empty_exponent set.
bool Scanner::eat_float_exponent() {
    if (first() == '-' || first() == '+') bump();
    return eat_decimal_digits();
}

void Scanner::eat_literal_suffix(RawToken& t) {
    // Set before the test, so that a literal without a suffix has suffix_begin equal to its end.
    t.suffix_begin = pos_;
    if (!is_id_start(first())) return;
    bump();
    eat_id_continue();
}

void Scanner::fail(RawToken& t, std::uint32_t offset, std::string message) {
    // next() does not clear error_, so it describes the current token only when that token is an
    // Error.
    error_ = LexError{std::move(message), offset};
    t.kind = RawKind::Error;
}

void Scanner::fail(RawToken& t, std::uint32_t offset, const char* message) {
    fail(t, offset, std::string(message));
}

void Scanner::next(RawToken& t) {
    t.reset(pos_);
    // After the reset the token is already a proper Eof: empty, with begin and end at pos_.
    if (eof()) return;
    // Most of a source file is ASCII spaces, names and marks: those take a
    // fast path.
    non_ascii_ = false;
    switch (kLead.lead[static_cast<unsigned char>(s_[pos_])]) {
        case Lead::Space:
            eat_ascii_whitespace();
            t.kind = RawKind::Whitespace;
            t.end = pos_;
            return;
        case Lead::Prefix: {
            // `b"`, `br#`, `c'`, `r#`...: only these quotes, `#` and `r`
            // after the letter make it more than a name.
            const char after = pos_ + 1 < s_.size() ? s_[pos_ + 1] : ' ';
            if (after == '"' || after == '#' || after == '\'' || after == 'r') {
                scan(bump(), t);
                break;
            }
            if (ascii_name(t)) return;
            // ascii_name() left pos_ on the first letter, while ident_or_unknown_prefix() expects
            // it consumed. One byte is enough, as the table names only ASCII letters and `_` here.
            ++pos_;
            ident_or_unknown_prefix(t);
            break;
        }
        case Lead::Name:
            if (ascii_name(t)) return;
            ++pos_;
            ident_or_unknown_prefix(t);
            break;
        case Lead::Punct:
            t.kind = RawKind::Punct;
            // Each mark is a token of its own: `->` comes out as two Puncts.
            t.end = ++pos_;
            return;
        case Lead::Open:
            t.kind = RawKind::Open;
            t.end = ++pos_;
            return;
        case Lead::Close:
            t.kind = RawKind::Close;
            t.end = ++pos_;
            return;
        case Lead::Digit:
        case Lead::Slash:
        case Lead::Other:
            scan(bump(), t);
            break;
    }
    // An Error keeps the end that reset() gave it, equal to begin, although pos_ has moved on.
    if (t.kind != RawKind::Error) t.end = pos_;
    t.non_ascii = non_ascii_;
}

void Scanner::next_significant(RawToken& t) {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    const auto n = static_cast<std::uint32_t>(s_.size());
    for (;;) {
        // ASCII spaces are passed over here, without a token of their own.
        while (pos_ < n && kLead.space[p[pos_]])
            ++pos_;
        next(t);
        // Whitespace can still turn up here when it starts with a character past ASCII. Doc
        // comments, Eof and Error all count as significant, so the loop stops at the end of the
        // text.
        const bool blank = t.kind == RawKind::Whitespace ||
                           ((t.kind == RawKind::LineComment || t.kind == RawKind::BlockComment) &&
                            t.doc == DocStyle::None);
        if (!blank) return;
    }
}

void Scanner::eat_ascii_whitespace() {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    const auto n = static_cast<std::uint32_t>(s_.size());
    std::uint32_t i = pos_;
    while (i < n && kLead.space[p[i]])
        ++i;
    pos_ = i;
    // From the first byte past ASCII the rest of the run is decoded character by character, ASCII
    // spaces included; if that character is no whitespace, nothing more is taken.
    if (i < n && p[i] >= 0x80) eat_while(is_rust_whitespace);
}

// Expects `c` consumed and pos_ just after it. The order of the tests matters: comments come
// before the mark `/`, and the prefix letters `r`, `b` and `c` before the general test for a name,
// which they would pass too.
void Scanner::scan(char32_t c, RawToken& t) {
    if (c == '/') {
        if (first() == '/') return line_comment(t);
        if (first() == '*') return block_comment(t);
    }
    if (is_rust_whitespace(c)) {
        eat_ascii_whitespace();
        t.kind = RawKind::Whitespace;
        return;
    }
    if (c == 'r') {
        // The character after `#` decides: `r#name` is a raw identifier, while `r#"` and `r##` go
        // on to raw_string(), which also words the error for something like `r#1`.
        if (first() == '#' && is_id_start(second())) return raw_ident(t);
        if (first() == '#' || first() == '"') return raw_string(LiteralKind::Str, t);
        return ident_or_unknown_prefix(t);
    }
    if (c == 'b') return c_or_byte_string(true, t);
    if (c == 'c') return c_or_byte_string(false, t);
    if (is_id_start(c)) return ident_or_unknown_prefix(t);
    if (is_ascii_digit(c)) return number(c, t);
    switch (c) {
        case ';':
        case ',':
        case '.':
        case '@':
        case '#':
        case '~':
        case '?':
        case ':':
        case '$':
        case '=':
        case '!':
        case '<':
        case '>':
        case '-':
        case '&':
        case '|':
        case '+':
        case '*':
        case '/':
        case '^':
        case '%':
            t.kind = RawKind::Punct;
            return;
        case '(':
        case '[':
        case '{':
            t.kind = RawKind::Open;
            return;
        case ')':
        case ']':
        case '}':
            t.kind = RawKind::Close;
            return;
        case '\'':
            return lifetime_or_char(t);
        case '"':
            return quoted(LiteralKind::Str, false, t);
        default:
            if (c >= 0x80 && is_emoji(c)) return invalid_ident(t);
            return fail(t, t.begin, join({"unknown start of token: ", describe_char(c)}));
    }
}

void Scanner::line_comment(RawToken& t) {
    bump();  // the second '/'
    if (first() == '!') {
        t.doc = DocStyle::Inner;
    } else if (first() == '/' && second() != '/') {
        t.doc = DocStyle::Outer;  // `////` is an ordinary comment
    }
    // The line break stays for the next token, and a CR before it remains part of the comment.
    eat_until('\n');
    t.kind = RawKind::LineComment;
    return;
}

void Scanner::block_comment(RawToken& t) {
    bump();  // the '*'
    if (first() == '*' && second() != '*' && second() != '/') {
        t.doc = DocStyle::Outer;  // `/***` and `/**/` are ordinary comments
    } else if (first() == '!') {
        t.doc = DocStyle::Inner;
    }
    std::size_t depth = 1;
    while (!eof()) {
        char32_t c = bump();
        if (c == '/' && first() == '*') {
            bump();
            ++depth;
        } else if (c == '*' && first() == '/') {
            bump();
            if (--depth == 0) break;
        }
    }
    if (depth != 0) {
        return fail(t, t.begin,
                    t.doc == DocStyle::None ? "unterminated block comment"
                                            : "unterminated block doc-comment");
    }
    t.kind = RawKind::BlockComment;
    return;
}

// Takes the rest of a name whose first character is consumed; t.begin still marks its start, so
// the messages can quote the name from there to pos_.
void Scanner::ident_or_unknown_prefix(RawToken& t) {
    eat_id_continue();
    char32_t c = first();
    if (reserved_prefixes_ && (c == '#' || c == '"' || c == '\'')) {
        // Edition 2021 reserves `name#`, `name"` and `name'` for future prefixes.
        return fail(t, t.begin,
                    join({"prefix `", s_.substr(t.begin, pos_ - t.begin), "` is unknown"}));
    }
    if (c >= 0x80 && is_emoji(c)) return invalid_ident(t);
    t.kind = RawKind::Ident;
    return;
}

void Scanner::invalid_ident(RawToken& t) {
    // Takes the whole run, so the message shows the full word and scanning resumes after it.
    // U+200D is the zero width joiner, which binds several emoji into one.
    eat_while(
        [](char32_t c) { return is_id_continue(c) || (c >= 0x80 && is_emoji(c)) || c == 0x200D; });
    return fail(
        t, t.begin,
        join({"identifiers cannot contain emoji: `", s_.substr(t.begin, pos_ - t.begin), "`"}));
}

void Scanner::raw_ident(RawToken& t) {
    bump();  // '#'
    bump();  // the identifier's first character
    eat_id_continue();
    t.kind = RawKind::RawIdent;
    return;
}

void Scanner::lifetime_or_char(RawToken& t) {
    // A quote followed by one character and a quote is surely a character.
    bool can_be_lifetime = second() != '\'' && (is_id_start(first()) || is_ascii_digit(first()));
    if (!can_be_lifetime) return quoted(LiteralKind::Char, true, t);

    if (first() == 'r' && second() == '#' && is_id_start(third())) {
        bump();
        bump();
        bump();
        eat_id_continue();
        t.kind = RawKind::RawLifetime;
        return;
    }
    t.starts_with_number = is_ascii_digit(first());
    bump();
    eat_id_continue();
    if (first() == '\'') {
        // 'abc': a character literal with too much in it, refused later.
        bump();
        t.kind = RawKind::Literal;
        t.lit = LiteralKind::Char;
        // No suffix is looked for here: in `'abc'x` the `x` becomes the next token.
        t.suffix_begin = pos_;
        return;
    }
    // Unlike the prefixes of names, this one is refused whatever reserved_prefixes_ says. `'r#`
    // with no name after it ends up here too.
    if (first() == '#' && !t.starts_with_number) {
        return fail(t, t.begin,
                    join({"prefix `", s_.substr(t.begin, pos_ - t.begin), "` is unknown"}));
    }
    t.kind = RawKind::Lifetime;
    return;
}

void Scanner::number(char32_t first_digit, RawToken& t) {
    t.kind = RawKind::Literal;
    t.lit = LiteralKind::Integer;
    auto finish = [&]() { eat_literal_suffix(t); };
    if (first_digit == '0') {
        char32_t c = first();
        if (c == 'b' || c == 'o' || c == 'x') {
            t.base = c == 'b' ? NumBase::Binary : c == 'o' ? NumBase::Octal : NumBase::Hexadecimal;
            bump();
            // Binary and octal take every decimal digit, so `0b12` stays one token and the wrong
            // digit is left to the later check of the literal.
            bool digits = c == 'x' ? eat_hexadecimal_digits() : eat_decimal_digits();
            if (!digits) {
                t.empty_int = true;
                return finish();
            }
        } else if (is_ascii_digit(c) || c == '_') {
            eat_decimal_digits();
        } else if (c != '.' && c != 'e' && c != 'E') {
            // Covers `0` alone and `0u8`, whose letters finish() takes as the suffix.
            return finish();  // just 0
        }
    } else {
        eat_decimal_digits();
    }
    char32_t c = first();
    // `1..2` and `1.foo()` are no floats: the dot belongs to what follows.
    if (c == '.' && second() != '.' && !is_id_start(second())) {
        bump();
        t.lit = LiteralKind::Float;
        if (is_ascii_digit(first())) {
            eat_decimal_digits();
            if (first() == 'e' || first() == 'E') {
                bump();
                t.empty_exponent = !eat_float_exponent();
            }
        }
    } else if (c == 'e' || c == 'E') {
        bump();
        t.lit = LiteralKind::Float;
        t.empty_exponent = !eat_float_exponent();
    }
    return finish();
}

bool Scanner::single_quoted_string() {
    // One character and a quote is taken at once, whatever the character, so `'/'` does not meet
    // the comment test below. A backslash is left out because in `'\''` the quote after it is
    // escaped.
    if (second() == '\'' && first() != '\\') {
        bump();
        bump();
        return true;
    }
    for (;;) {
        char32_t c = first();
        if (c == '\'') {
            bump();
            return true;
        }
        // A '/' probably starts a comment, a line break without a quote after
        // it ends the line: neither belongs to an unterminated literal.
        if (c == '/' || (c == '\n' && second() != '\'') || eof()) return false;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal.
        if (c == '\\') bump();
        bump();
    }
}

// Where the text from `i` on that holds neither a quote nor a backslash ends:
// none of it can end a string or escape its end, so it is passed over whole.
static std::uint32_t skip_string_text(const unsigned char* p, std::uint32_t i, std::uint32_t n) {
    // The two tests must agree, the first on eight bytes at a time and the second on one. Each
    // marks the bytes to pass over, hence the `~` around the matches.
    return bytes8::skip(
        p, i, n, [](std::uint64_t w) { return ~(bytes8::equal(w, '"') | bytes8::equal(w, '\\')); },
        [](unsigned char c) { return c != '"' && c != '\\'; });
}

bool Scanner::double_quoted_string() {
    const auto* p = reinterpret_cast<const unsigned char*>(s_.data());
    const auto n = static_cast<std::uint32_t>(s_.size());
    while (!eof()) {
        pos_ = skip_string_text(p, pos_, n);
        if (eof()) break;
        char32_t c = bump();
        if (c == '"') return true;
        // Only these two escapes matter for finding the end: in `"a\\"` the second backslash is
        // consumed with the first, so the quote after it closes the string. The `n` of `\n` passes
        // as plain text.
        if (c == '\\' && (first() == '\\' || first() == '"')) bump();
    }
    return false;
}

// Expects the opening quote consumed; `single` chooses the rules for the end, `kind` only the
// message and the token's kind.
void Scanner::quoted(LiteralKind kind, bool single, RawToken& t) {
    bool terminated = single ? single_quoted_string() : double_quoted_string();
    if (!terminated) {
        const char* what = "unterminated double quote string";
        switch (kind) {
            case LiteralKind::ByteStr:
                what = "unterminated double quote byte string";
                break;
            case LiteralKind::CStr:
                what = "unterminated C string";
                break;
            case LiteralKind::Char:
                what = "unterminated character literal";
                break;
            case LiteralKind::Byte:
                what = "unterminated byte constant";
                break;
            default:
                break;
        }
        // A prefixed literal is reported at its quote.
        bool prefixed =
            kind == LiteralKind::ByteStr || kind == LiteralKind::CStr || kind == LiteralKind::Byte;
        // The prefixes that come this way are the one letter `b` or `c`, so for `b"x` the quote
        // lies at t.begin + 1.
        return fail(t, prefixed ? t.begin + 1 : t.begin, what);
    }
    t.kind = RawKind::Literal;
    t.lit = kind;
    eat_literal_suffix(t);
    return;
}

// Expects the `r`, and a `b` or `c` before it, consumed, with pos_ on the first `#` or the quote.
void Scanner::raw_string(LiteralKind kind, RawToken& t) {
    std::uint32_t hashes = 0;
    while (first() == '#') {
        ++hashes;
        bump();
    }
    if (first() != '"') {
        return fail(t, t.begin,
                    join({"found invalid character; only `#` is allowed in raw string "
                          "delimitation: ",
                          eof() ? std::string("end of input") : describe_char(first())}));
    }
    bump();
    for (;;) {
        eat_until('"');
        if (eof()) return fail(t, t.begin, "unterminated raw string");
        bump();
        std::uint32_t closing = 0;
        // A quote ends the string only with as many `#` after it as opened it. In `r##"a"#b"##`
        // the inner quote has one of two, so the search goes on. Any `#` beyond the count is left
        // for the next token.
        while (first() == '#' && closing < hashes) {
            ++closing;
            bump();
        }
        if (closing == hashes) break;
    }
    // Tested only once the closing quote is found, so that scanning resumes after the whole string
    // and not in its middle.
    if (hashes > 255) {
        char count[16];
        std::snprintf(count, sizeof count, "%u", static_cast<unsigned>(hashes));
        return fail(t, t.begin,
                    join({"too many `#` symbols: raw strings may be delimited by up to 255 `#` "
                          "symbols, but found ",
                          count}));
    }
    t.kind = RawKind::Literal;
    t.lit = kind;
    t.raw = true;
    eat_literal_suffix(t);
    return;
}

void Scanner::c_or_byte_string(bool is_byte, RawToken& t) {
    // C strings came with the prefixes that edition 2021 reserves.
    if (!is_byte && !reserved_prefixes_) return ident_or_unknown_prefix(t);
    char32_t c = first();
    if (c == '\'' && is_byte) {
        bump();
        return quoted(LiteralKind::Byte, true, t);
    }
    if (c == '"') {
        bump();
        return quoted(is_byte ? LiteralKind::ByteStr : LiteralKind::CStr, false, t);
    }
    // The look past `r` keeps names such as `break` out of here. `br#` goes to raw_string() even
    // with no quote after it, and is refused there.
    if (c == 'r' && (second() == '"' || second() == '#')) {
        bump();
        return raw_string(is_byte ? LiteralKind::ByteStr : LiteralKind::CStr, t);
    }
    // What is left is an ordinary name such as `bar`, or `c'`, which is refused there as an
    // unknown prefix.
    return ident_or_unknown_prefix(t);
}

}  // namespace tarvo::syntax
