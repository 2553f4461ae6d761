// A small reader for JSON Lines test data: one JSON value per line. It reads
// the whole JSON grammar (objects, arrays, strings with every escape,
// numbers, booleans, null) but makes no attempt at speed or at precise error
// positions; malformed input throws std::runtime_error.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvo::testing::jsonl {

// Parses JSON text into a tree of `Value` objects that own their strings and children. `read_file`
// hands each non-empty line to `parse`, which runs a `Reader` once over the text. The reader is a
// recursive descent parser: `value` looks at one character, picks the form and calls itself for
// members, while the shared offset `pos_` only moves forward. Errors leave as exceptions from any
// depth, so a caller gets a complete tree or none.
struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Value> items;       // arrays; for objects, the member values
    // Parallel to `items`: `keys[i]` names `items[i]`. Stays empty for arrays.
    std::vector<std::string> keys;  // objects: the member names, in order

    bool is_null() const { return type == Type::Null; }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Scans in order, so of duplicate names the first wins: in `{"a":1,"a":2}` it finds 1. Gives
    // null for a value that is not an object.
    const Value* find(std::string_view key) const {
        if (type != Type::Object) return nullptr;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == key) return &items[i];
        }
        return nullptr;
    }
    // Throws for a value that is not an object as well as for a missing name. The reference points
    // into this value's `items` and lives no longer than they do.
    const Value& operator[](std::string_view key) const {
        const Value* v = find(key);
        if (v == nullptr) throw std::runtime_error("missing key: " + std::string(key));
        return *v;
    }
    // Drops the fraction, so 2.9 gives 2. The number was held as a double, so integers beyond 2^53
    // may already be rounded, and it must fit in 64 bits. A value that is not a number gives 0.
    std::int64_t integer() const { return static_cast<std::int64_t>(number); }
};

namespace detail {

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly one value is allowed, with nothing but white space after it.
    Value document() {
        Value v = value();
        skip_space();
        if (pos_ != text_.size()) fail("trailing characters");
        return v;
    }

  private:
    // Never returns, which is why callers need no return or break after it.
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(pos_));
    }
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Skips white space first and leaves `pos_` on the character it returns, so callers can step
    // over that character with a plain `++pos_`.
    char peek() {
        skip_space();
        if (pos_ >= text_.size()) fail("unexpected end");
        return text_[pos_];
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected '") + c + "'");
        ++pos_;
    }
    // Moves `pos_` only on a match, so the words can be tried one after another. It does not look
    // at what follows the word; in `truex` the `x` is left for the caller to refuse.
    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    Value value() {
        Value v;
        const char c = peek();
        if (c == '{') {
            v.type = Value::Type::Object;
            ++pos_;
            // The empty object is handled before the loop because each round begins by reading a
            // key. For the same reason `{"a":1,}` fails: after the comma a quote is required.
            if (peek() == '}') return ++pos_, v;
            while (true) {
                std::string key = string();
                expect(':');
                v.keys.push_back(std::move(key));
                v.items.push_back(value());
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.type = Value::Type::Array;
            ++pos_;
            if (peek() == ']') return ++pos_, v;
            while (true) {
                // After a comma another value must follow, so in `[1,]` the `]` falls through to
                // `number`, which refuses it.
                v.items.push_back(value());
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.type = Value::Type::String;
            v.string = string();
            return v;
        }
        if (literal("true")) return v.type = Value::Type::Bool, v.boolean = true, v;
        if (literal("false")) return v.type = Value::Type::Bool, v;
        // A default `Value` already has type Null, so nothing needs to be set.
        if (literal("null")) return v;
        return number();
    }

    Value number() {
        const std::size_t start = pos_;
        // Gathers characters that can occur in a number without checking their order; `strtod`
        // judges the order afterwards.
        while (pos_ < text_.size() &&
               std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
        }
        if (start == pos_) fail("unexpected character");
        // `strtod` needs a terminated string, which a view into the middle of the text is not.
        const std::string digits(text_.substr(start, pos_ - start));
        char* end = nullptr;
        Value v;
        v.type = Value::Type::Number;
        v.number = std::strtod(digits.c_str(), &end);
        // The whole run must have been used: for `1-2` the conversion stops after the `1`, so the
        // text is refused.
        if (end != digits.c_str() + digits.size()) fail("bad number");
        return v;
    }

    unsigned hex4() {
        // Checks for all four digits at once, so the loop can index without further bounds checks.
        if (pos_ + 4 > text_.size()) fail("short \\u escape");
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            v <<= 4;
            if (h >= '0' && h <= '9') {
                v |= static_cast<unsigned>(h - '0');
            } else if ((h | 0x20) >= 'a' && (h | 0x20) <= 'f') {
                v |= static_cast<unsigned>((h | 0x20) - 'a' + 10);
            } else {
                fail("bad \\u escape");
            }
        }
        return v;
    }

    // Writes one to four bytes depending on the size of `cp`. For 0xE9 the two-byte form gives
    // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    static void append_utf8(std::string& out, unsigned cp) {
        auto byte = [&](unsigned b) { out.push_back(static_cast<char>(b)); };
        if (cp < 0x80) {
            byte(cp);
        } else if (cp < 0x800) {
            byte(0xC0 | (cp >> 6)), byte(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            byte(0xE0 | (cp >> 12)), byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F));
        } else {
            byte(0xF0 | (cp >> 18)), byte(0x80 | ((cp >> 12) & 0x3F));
            byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F));
        }
    }

    // White space is skipped only before the opening quote. Inside, bytes other than escapes are
    // copied as they are, so UTF-8 text passes through unchanged.
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) fail("unterminated string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) fail("unterminated escape");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    unsigned cp = hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        const unsigned low = hex4();
                        // Joins a surrogate pair, each half giving ten bits. For D83D DE00 that is
                        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, cp);
                    break;
                }
                default:
                    fail("bad escape");
            }
        }
    }

    // A view, not a copy: the text must stay alive while the reader runs.
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace detail

// The result owns its strings, so `text` may go away after the call.
inline Value parse(std::string_view text) {
    return detail::Reader(text).document();
}

// One parsed value per non-empty line, with its 1-based line number.
struct Line {
    std::size_t number;
    std::string text;
    Value value;
};

inline std::vector<Line> read_file(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Line> lines;
    std::string text;
    for (std::size_t n = 1; std::getline(in, text); ++n) {
        // Only a line without characters is skipped; one that holds just spaces reaches `parse`
        // and throws.
        if (text.empty()) continue;
        // Must come before `text` is moved into the new `Line`. An exception from here ends the
        // whole read, and the lines gathered so far are dropped.
        Value v = parse(text);
        lines.push_back(Line{n, std::move(text), std::move(v)});
    }
    return lines;
}

}  // namespace tarvo::testing::jsonl
