/*
 * Checks the text between a literal's quotes and, when given an output string, appends the value
 * it stands for. One pass moves a single cursor through the body: single-character modes take one
 * path, and strings loop over units that are a plain character, a CR LF pair or an escape. The
 * mode decides what each step accepts, such as non-ASCII characters, NUL or high hex escapes. The
 * first fault stops the pass and is returned with its byte offset in the body, while an empty
 * optional means success.
 */
#include "lex_escape.hpp"

#include "lex_bytes8.hpp"
#include "lex_unicode.hpp"
#include "lex_utf8.hpp"
#include "tarvo/support/join.hpp"

namespace tarvo::syntax {
namespace {

bool is_raw(EscapeMode m) {
    return m == EscapeMode::RawStr || m == EscapeMode::RawByteStr || m == EscapeMode::RawCStr;
}
bool is_bytes(EscapeMode m) {
    return m == EscapeMode::Byte || m == EscapeMode::ByteStr || m == EscapeMode::RawByteStr;
}
bool is_c(EscapeMode m) {
    return m == EscapeMode::CStr || m == EscapeMode::RawCStr;
}
bool is_single(EscapeMode m) {
    return m == EscapeMode::Char || m == EscapeMode::Byte;
}

// Lets escape() step back from the cursor to the start of a character it has already taken.
std::size_t utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Gives -1 for anything but a hex digit, so callers must test the sign before they use the result
// as a value.
int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Returns the offset of the first byte from `i` on that needs a closer look, or the size if there
// is none: for `ab\n` written with a backslash, starting at 0, it gives 2.
std::size_t skip_plain_ascii(std::string_view s, std::size_t i) {
    return bytes8::skip(
        reinterpret_cast<const unsigned char*>(s.data()), i, s.size(),
        [](std::uint64_t w) {
            // Must name the same bytes as the one-byte test below, since either of them may handle
            // a given position. NUL stops the run because C strings refuse it.
            const std::uint64_t special = bytes8::equal(w, '\\') | bytes8::equal(w, '"') |
                                          bytes8::equal(w, '\r') | bytes8::equal(w, 0);
            return bytes8::ascii(w) & ~special;
        },
        [](unsigned char c) { return c < 0x80 && c != '\\' && c != '"' && c != '\r' && c != 0; });
}

// Made for one body and run once: the cursor starts at 0 and is never reset.
class Unescaper {
  public:
    Unescaper(std::string_view body, EscapeMode mode, std::string* out)
        : s_(body), mode_(mode), out_(out) {}

    std::optional<EscapeError> run() {
        if (is_single(mode_)) return single();
        while (i_ < s_.size()) {
            // When only checking, plain ASCII other than a backslash, a
            // quote, a CR or a NUL is fine in every kind of string and
            // writes nothing: it is passed over whole.
            if (!out_) {
                // Only valid without an output, since the bytes passed over here are not written
                // anywhere. In raw modes a backslash or quote stops the skip too, and raw_unit()
                // then accepts it as plain text.
                i_ = skip_plain_ascii(s_, i_);
                if (i_ >= s_.size()) break;
            }
            if (auto e = is_raw(mode_) ? raw_unit() : unit()) return e;
        }
        return std::nullopt;
    }

  private:
    char32_t peek(std::size_t at) const {
        std::uint32_t n;
        return decode_utf8(s_, at, n);
    }
    char32_t take() {
        std::uint32_t n;
        char32_t c = decode_utf8(s_, i_, n);
        i_ += n;
        return c;
    }
    // take(), out of line: what the numeric escapes read, a few characters
    // each, not worth a copy of the decoding apiece.
    [[gnu::noinline]] char32_t take_digit() { return take(); }
    // Out of line and cold, with the message's string made here: the
    // escapes' many faults then cost a call each where they are found.
    [[gnu::cold, gnu::noinline]] static std::optional<EscapeError> fail(std::size_t at,
                                                                        std::string message) {
        return EscapeError{std::move(message), static_cast<std::uint32_t>(at), false};
    }
    [[gnu::cold, gnu::noinline]] static std::optional<EscapeError> fail(std::size_t at,
                                                                        const char* message) {
        return fail(at, std::string(message));
    }
    // A CR is allowed only as the first half of a CR LF line break.
    bool crlf_at(std::size_t at) const {
        return at + 1 < s_.size() && s_[at] == '\r' && s_[at + 1] == '\n';
    }

    void emit_char(char32_t c) {
        if (!out_) return;
        if (c < 0x80)
            out_->push_back(static_cast<char>(c));
        else
            append_utf8(*out_, c);
    }
    // Writes one byte as it is, where emit_char() would encode it: `\xff` in a byte string gives
    // the single byte 0xFF, while the character U+00FF takes two bytes in UTF-8.
    void emit_byte(unsigned v) {
        if (out_) out_->push_back(static_cast<char>(static_cast<unsigned char>(v)));
    }

    // The last step for a character that stands for itself: refuses what the mode cannot hold,
    // then writes it. `at` is where the character starts, since the cursor is already past it.
    std::optional<EscapeError> check_plain(std::size_t at, char32_t c) {
        if (c >= 0x80 && is_bytes(mode_)) {
            const char* what = mode_ == EscapeMode::Byte      ? "byte literal"
                               : mode_ == EscapeMode::ByteStr ? "byte string literal"
                                                              : "raw byte string literal";
            return fail(at, join({"non-ASCII character in ", what}));
        }
        if (c == 0 && is_c(mode_)) return nul_in_c(at);
        emit_char(c);
        return std::nullopt;
    }
    std::optional<EscapeError> nul_in_c(std::size_t at) const {
        return fail(at, "null characters in C string literals are not supported");
    }

    std::optional<EscapeError> raw_unit() {
        std::size_t at = i_;
        // Tested before take(), because a CR taken alone would be reported as bare. The pair is
        // written as one LF.
        if (crlf_at(at)) {
            i_ += 2;
            emit_char('\n');
            return std::nullopt;
        }
        char32_t c = take();
        if (c == '\r') return fail(at, "bare CR not allowed in raw string");
        return check_plain(at, c);
    }

    std::optional<EscapeError> unit() {
        std::size_t at = i_;
        if (crlf_at(at)) {
            i_ += 2;
            emit_char('\n');
            return std::nullopt;
        }
        char32_t c = take();
        switch (c) {
            case '\\':
                // The backslash is already taken, so the cursor is at the character after it. Only
                // strings come through here; in a character literal a backslash before a line
                // break is an unknown escape.
                if (peek(i_) == '\n' || crlf_at(i_)) {
                    skip_continuation();
                    return std::nullopt;
                }
                return escape(at);
            case '"':
                return fail(at, "character constant must be escaped: `\"`");
            case '\r':
                return fail(at, "bare CR not allowed in string, use `\\r` instead");
            default:
                return check_plain(at, c);
        }
    }

    // A backslash at the end of a line skips the line break and the
    // whitespace that starts the next line.
    void skip_continuation() {
        // Line breaks are in the set as well, so blank lines after the first break are swallowed
        // along with the indentation.
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }

    std::optional<EscapeError> single() {
        if (s_.empty()) return fail(0, "empty character literal");
        std::size_t at = 0;
        const char* constant = mode_ == EscapeMode::Byte ? "byte constant must be escaped: `"
                                                         : "character constant must be escaped: `";
        // Comes first so that a CR LF pair is reported as `\n`; the branch for a lone CR below
        // would call it `\r`.
        if (crlf_at(0)) return fail(0, join({constant, "\\n`"}));
        char32_t c = take();
        std::optional<EscapeError> e;
        if (c == '\\')
            e = escape(at);
        else if (c == '\n' || c == '\t' || c == '\'')
            e = fail(at, join({constant, describe_char(c), "`"}));
        else if (c == '\r')
            e = fail(at, join({constant, "\\r`"}));
        else
            e = check_plain(at, c);
        // A fault in the first character wins over the complaint about extra characters.
        if (e) return e;
        // One character or escape has been consumed, so anything left is too much: for `ab` the
        // cursor is 1 and the size 2. The flag makes check_literal() point at the start of the
        // token instead of an offset in the body.
        if (i_ < s_.size())
            return EscapeError{"character literal may only contain one codepoint", 0, true};
        return std::nullopt;
    }

    // Out of line: one copy for strings and characters alike, apart from
    // the loop over plain text.
    [[gnu::noinline]] std::optional<EscapeError> escape(std::size_t at) {
        if (i_ >= s_.size()) return fail(at, "invalid trailing slash in literal");
        char32_t c = take();
        switch (c) {
            case '"':
                emit_char('"');
                return std::nullopt;
            case 'n':
                emit_char('\n');
                return std::nullopt;
            case 'r':
                emit_char('\r');
                return std::nullopt;
            case 't':
                emit_char('\t');
                return std::nullopt;
            case '\\':
                emit_char('\\');
                return std::nullopt;
            case '\'':
                emit_char('\'');
                return std::nullopt;
            case '0':
                if (is_c(mode_)) return nul_in_c(at);
                emit_char(0);
                return std::nullopt;
            case 'x':
                return hex_escape(at);
            case 'u':
                return unicode(at);
            default:
                // The cursor is past the bad character, so its length is taken off again: in
                // `a\qb` the cursor is 3 after `q`, and the fault is reported at 2.
                return fail(i_ - utf8_length(c),
                            join({"unknown character escape: `", describe_char(c), "`"}));
        }
    }

    // Out of line, as unicode() is: numeric escapes are few, and their
    // faults many.
    [[gnu::noinline]] std::optional<EscapeError> hex_escape(std::size_t at) {
        int digits[2];
        for (int& d : digits) {
            if (i_ >= s_.size()) return fail(at, "numeric character escape is too short");
            std::size_t c_at = i_;
            char32_t c = take_digit();
            d = hex_value(c);
            if (d < 0)
                return fail(c_at, join({"invalid character in numeric character escape: `",
                                        describe_char(c), "`"}));
        }
        // Both digits are known to be valid here, so the value is at most 255: `\x41` gives 4 * 16
        // + 1 = 65.
        unsigned v = static_cast<unsigned>(digits[0] * 16 + digits[1]);
        // Byte and C strings may hold any byte, but in a character or an ordinary string a hex
        // escape stops at `\x7f`.
        bool high_ok = is_bytes(mode_) || is_c(mode_);
        if (v >= 0x80 && !high_ok) return fail(at, "out of range hex escape");
        if (v == 0 && is_c(mode_)) return nul_in_c(at);
        emit_byte(v);
        return std::nullopt;
    }

    [[gnu::noinline]] std::optional<EscapeError> unicode(std::size_t at) {
        if (i_ >= s_.size() || take_digit() != '{')
            return fail(at, "incorrect unicode escape sequence");
        if (i_ >= s_.size()) return fail(at, "unterminated unicode escape");
        std::size_t c_at = i_;
        char32_t c = take_digit();
        if (c == '_') return fail(c_at, "invalid start of unicode escape: `_`");
        if (c == '}') return fail(at, "empty unicode escape");
        if (hex_value(c) < 0)
            return fail(c_at,
                        join({"invalid character in unicode escape: `", describe_char(c), "`"}));
        std::uint32_t value = static_cast<std::uint32_t>(hex_value(c));
        int n_digits = 1;
        for (;;) {
            if (i_ >= s_.size()) return fail(at, "unterminated unicode escape");
            c_at = i_;
            c = take_digit();
            // Underscores after the first digit are passed over and not counted as digits.
            if (c == '_') continue;
            if (c == '}') break;
            if (hex_value(c) < 0)
                return fail(
                    c_at, join({"invalid character in unicode escape: `", describe_char(c), "`"}));
            // Digits past the sixth are counted but not added, so the value stays within 0xFFFFFF
            // and cannot overflow, while the count still shows that the escape is too long.
            if (++n_digits <= 6) value = value * 16 + static_cast<std::uint32_t>(hex_value(c));
        }
        if (n_digits > 6) return fail(at, "overlong unicode escape");
        // Tested only after the closing brace, so a malformed escape in a byte literal is reported
        // for its form first.
        if (is_bytes(mode_)) return fail(at, "unicode escape in byte string");
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return fail(at, "invalid unicode character escape");
        if (value == 0 && is_c(mode_)) return nul_in_c(at);
        emit_char(value);
        return std::nullopt;
    }

    // A view, not a copy: the caller's text must stay alive during the run.
    std::string_view s_;
    EscapeMode mode_;
    // Null means check only. Not owned.
    std::string* out_;
    // Byte offset of the next unread character.
    std::size_t i_ = 0;
};

}  // namespace

// Appends without clearing `out`, and on a fault leaves there whatever was written before it, so
// callers should use the value only when nothing is returned.
std::optional<EscapeError> unescape(std::string_view body, EscapeMode mode, std::string* out) {
    return Unescaper(body, mode, out).run();
}

}  // namespace tarvo::syntax
