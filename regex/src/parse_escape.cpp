// Backslash sequences: escaped literals, hexadecimal escapes, Perl classes,
// assertions and the special word boundaries.
#include "parser_impl.hpp"

namespace tarvo::regex {

namespace {

// Turns one backslash sequence into a Primitive, for use both outside and inside bracketed
// classes. parse_escape starts at the backslash, picks the form by the next character and leaves
// the cursor past what it read; hexadecimal digits and the names in "\b{...}" go to the helpers
// below it. Assertions are returned like the rest, and it is the class parser that turns them
// down.
bool is_meta_character(char32_t c) {
    switch (c) {
        case '\\':
        case '.':
        case '+':
        case '*':
        case '?':
        case '(':
        case ')':
        case '|':
        case '[':
        case ']':
        case '{':
        case '}':
        case '^':
        case '$':
        case '#':
        case '&':
        case '-':
        case '~':
            return true;
        default:
            return false;
    }
}

// Any ASCII punctuation may be escaped; letters and digits are kept for
// syntax, and "<" and ">" are word boundaries.
bool is_escapeable_character(char32_t c) {
    if (is_meta_character(c)) return true;
    if (c >= 0x80) return false;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    // Space and control characters pass as well, so an escaped space is a literal space even where
    // plain white space is skipped.
    return c != '<' && c != '>';
}

bool is_hex(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The value of hex digits read one at a time, and whether it is a scalar
// value; leading zeros may be any number.
struct HexValue {
    std::uint32_t value = 0;
    std::size_t digits = 0;
    bool too_big = false;

    void push(char32_t d) {
        // Setting bit 0x20 makes a letter lower case, so "F" and "f" both give 'f' - 'a' + 10 =
        // 15. The caller must have checked is_hex first.
        const std::uint32_t digit = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
        ++digits;
        // Past 0x10FFFF the value is frozen, so a long run of digits can't wrap round to a small
        // number. Up to that point 16 times the value plus 15 fits in 32 bits.
        if (too_big) return;
        value = value * 16 + digit;
        too_big = value > 0x10FFFF;
    }
    bool scalar() const { return !too_big && !(value >= 0xD800 && value <= 0xDFFF); }
};

Primitive literal(char32_t c) {
    Primitive p{Primitive::Kind::Literal};
    p.c = c;
    return p;
}

Primitive assertion(ast::AssertionKind kind) {
    Primitive p{Primitive::Kind::Assertion};
    p.assertion = kind;
    return p;
}

Primitive perl(char32_t c) {
    Primitive p{Primitive::Kind::Perl};
    p.negated = c == 'D' || c == 'S' || c == 'W';
    switch (c | 0x20) {
        case 'd':
            p.perl = ast::PerlKind::Digit;
            break;
        case 's':
            p.perl = ast::PerlKind::Space;
            break;
        default:
            p.perl = ast::PerlKind::Word;
            break;
    }
    return p;
}

}  // namespace

Result<Primitive, ErrorKind> Parser::parse_escape() {
    if (!bump()) return err(ErrorKind::EscapeUnexpectedEof);  // past the backslash
    const char32_t c = ch();
    // Zero is refused too, so there is no octal form: NUL is written "\x00" or "\x{0}".
    if (c >= '0' && c <= '9') return err(ErrorKind::BackreferenceUnsupported);
    if (c == 'x' || c == 'u' || c == 'U') {
        // The cursor is still on the letter, which parse_hex needs to choose the number of digits.
        TARVO_TRY(const char32_t value, parse_hex());
        return literal(value);
    }
    if (c == 'p' || c == 'P') return err(ErrorKind::UnicodeClassUnsupported);
    switch (c) {
        case 'd':
        case 's':
        case 'w':
        case 'D':
        case 'S':
        case 'W':
            bump();
            return perl(c);
        default:
            break;
    }
    // Steps past the letter before the cases below, because "\b" has to look at the character
    // after it.
    bump();
    if (is_escapeable_character(c)) return literal(c);
    switch (c) {
        case 'a':
            return literal(0x07);
        case 'f':
            return literal(0x0C);
        case 't':
            return literal('\t');
        case 'n':
            return literal('\n');
        case 'r':
            return literal('\r');
        case 'v':
            return literal(0x0B);
        case 'A':
            return assertion(ast::AssertionKind::StartText);
        case 'z':
            return assertion(ast::AssertionKind::EndText);
        case 'B':
            return assertion(ast::AssertionKind::NotWordBoundary);
        case '<':
            return assertion(ast::AssertionKind::StartWord);
        case '>':
            return assertion(ast::AssertionKind::EndWord);
        case 'b': {
            ast::AssertionKind kind = ast::AssertionKind::WordBoundary;
            if (!eof() && ch() == '{') {
                TARVO_TRY(kind, maybe_parse_special_word_boundary());
            }
            return assertion(kind);
        }
        default:
            return err(ErrorKind::EscapeUnrecognized);
    }
}

// "\b{" starts a special word boundary only when a letter or "-" follows;
// otherwise the brace is left for a counted repetition of "\b".
Result<ast::AssertionKind, ErrorKind> Parser::maybe_parse_special_word_boundary() {
    auto is_name_char = [](char32_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    };
    const std::size_t brace = pos_;
    if (!bump_and_bump_space()) return err(ErrorKind::SpecialWordOrRepetitionUnexpectedEof);
    if (!is_name_char(ch())) {
        // "\b{2}" comes here. Going back also undoes any white space skipped after the brace.
        pos_ = brace;
        return ast::AssertionKind::WordBoundary;
    }
    // Only the first few letters are kept: a longer name is none of the four.
    char letters[sizeof "start-half"];
    std::size_t length = 0;
    while (!eof() && is_name_char(ch())) {
        // The array has 11 places, since sizeof counts the terminating zero, and the longest name
        // has 10 letters. Further letters are counted but not stored.
        if (length < sizeof letters) letters[length] = static_cast<char>(ch());
        ++length;
        bump_and_bump_space();
    }
    if (eof() || ch() != '}') return err(ErrorKind::SpecialWordBoundaryUnclosed);
    bump();
    // An overlong name becomes an empty one, which equals none of the four, so it can't match by
    // its first letters.
    const std::string_view name(letters, length <= sizeof letters ? length : 0);
    if (name == "start") return ast::AssertionKind::StartWord;
    if (name == "end") return ast::AssertionKind::EndWord;
    if (name == "start-half") return ast::AssertionKind::StartWordHalf;
    if (name == "end-half") return ast::AssertionKind::EndWordHalf;
    return err(ErrorKind::SpecialWordBoundaryUnrecognized);
}

// At the "x", "u" or "U": two, four or eight digits, or any number in braces.
Result<char32_t, ErrorKind> Parser::parse_hex() {
    const int digits = ch() == 'x' ? 2 : ch() == 'u' ? 4 : 8;
    if (!bump_and_bump_space()) return err(ErrorKind::HexUnexpectedEof);
    if (ch() == '{') return parse_hex_brace();
    return parse_hex_digits(digits);
}

Result<char32_t, ErrorKind> Parser::parse_hex_digits(int digits) {
    HexValue hex;
    for (int i = 0; i < digits; ++i) {
        // The first digit is already under the cursor, so the step comes before each digit but the
        // first. A pattern that ends early is thus told apart from one with a wrong digit.
        if (i > 0 && !bump_and_bump_space()) return err(ErrorKind::HexFixedUnexpectedEof);
        if (!is_hex(ch())) return err(ErrorKind::HexFixedInvalidDigit);
        hex.push(ch());
    }
    // The result is ignored because the pattern may well end after the last digit.
    bump_and_bump_space();
    if (!hex.scalar()) return err(ErrorKind::HexFixedInvalid);
    return static_cast<char32_t>(hex.value);
}

Result<char32_t, ErrorKind> Parser::parse_hex_brace() {
    HexValue hex;
    // The first step leaves the "{" itself. The loop ends at "}" or at the end of the pattern, and
    // the eof test below tells which.
    while (bump_and_bump_space() && ch() != '}') {
        if (!is_hex(ch())) return err(ErrorKind::HexBraceInvalidDigit);
        hex.push(ch());
    }
    if (eof()) return err(ErrorKind::HexBraceUnexpectedEof);
    bump_and_bump_space();  // '}'
    // Digits are counted because "\x{}" leaves the value at 0, which would otherwise pass for NUL.
    if (hex.digits == 0) return err(ErrorKind::HexBraceEmpty);
    if (!hex.scalar()) return err(ErrorKind::HexBraceInvalid);
    return static_cast<char32_t>(hex.value);
}

}  // namespace tarvo::regex
