// A small reader for the flat JSON lines of the reference data: objects,
// arrays, strings, integers, booleans and null. Enough for test data that
// this project wrote itself; malformed input throws std::runtime_error.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvo::router::testing {

// The two aliases below name Json before it is complete, since a value can hold arrays and objects
// of further values.
struct Json;
using JsonArray = std::vector<Json>;
using JsonObject = std::map<std::string, Json, std::less<>>;

// One JSON value, owning all that lies below it. The typed accessors do not convert: asking for
// another kind than the one held throws std::bad_variant_access.
struct Json {
    std::variant<std::nullptr_t, bool, std::int64_t, std::string, JsonArray, JsonObject> value;

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool boolean() const { return std::get<bool>(value); }
    std::int64_t integer() const { return std::get<std::int64_t>(value); }
    const std::string& str() const { return std::get<std::string>(value); }
    const JsonArray& array() const { return std::get<JsonArray>(value); }
    const JsonObject& object() const { return std::get<JsonObject>(value); }
    // Needs an object: on another kind this throws instead of returning false.
    bool has(std::string_view key) const { return object().find(key) != object().end(); }
    // A missing key throws with its name, so a gap in the data is not taken for null. The
    // reference stays valid as long as this value does.
    const Json& operator[](std::string_view key) const {
        auto it = object().find(key);
        if (it == object().end()) throw std::runtime_error("missing key " + std::string(key));
        return it->second;
    }
};

// Recursive descent over one text with a single cursor, pos_. Each read_ method starts at its
// token and leaves the cursor just behind it, which is what lets them call each other.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    static Json parse(std::string_view text) {
        JsonReader reader(text);
        Json value = reader.read_value();
        reader.skip_space();
        // A complete value must use up the line: "1 2" fails here, and so does "1.5", because the
        // integer reader stops at the dot.
        if (reader.pos_ != text.size()) reader.fail("trailing text");
        return value;
    }

  private:
    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string("bad JSON: ") + what + " at " + std::to_string(pos_));
    }
    // Line breaks are not skipped. Lines arrive without their '\n', but a '\r' left before it
    // would be refused as trailing text.
    void skip_space() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
    }
    // Moves past blanks but not past the character it returns, so callers can choose by it and
    // then read the token from its start.
    char peek() {
        skip_space();
        if (pos_ >= text_.size()) fail("unexpected end");
        return text_[pos_];
    }
    void expect(char c) {
        if (peek() != c) fail("unexpected character");
        ++pos_;
    }
    bool consume_word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // The first character decides the kind. peek has already skipped the blanks, so the word tests
    // and the integer reader begin right at the token.
    Json read_value() {
        const char c = peek();
        if (c == '{') return {read_object()};
        if (c == '[') return {read_array()};
        if (c == '"') return {read_string()};
        if (consume_word("null")) return {nullptr};
        if (consume_word("true")) return {true};
        if (consume_word("false")) return {false};
        return {read_integer()};
    }

    JsonObject read_object() {
        JsonObject object;
        expect('{');
        if (peek() == '}') return ++pos_, object;
        for (;;) {
            std::string key = (peek(), read_string());
            expect(':');
            // emplace does not overwrite, so a repeated key keeps its first value; the later value
            // is still read to move the cursor on.
            object.emplace(std::move(key), read_value());
            if (peek() == '}') return ++pos_, object;
            expect(',');
        }
    }

    JsonArray read_array() {
        JsonArray array;
        expect('[');
        if (peek() == ']') return ++pos_, array;
        for (;;) {
            // A comma must be followed by a value: "[1,]" reaches the integer reader at ']' and
            // fails with "expected a value".
            array.push_back(read_value());
            if (peek() == ']') return ++pos_, array;
            expect(',');
        }
    }

    std::int64_t read_integer() {
        const std::size_t start = pos_;
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
            ++pos_;
        // No sign and no digit was consumed, so the text here is none of the known kinds.
        if (pos_ == start) fail("expected a value");
        return std::stoll(std::string(text_.substr(start, pos_ - start)));
    }

    std::string read_string() {
        expect('"');
        std::string out;
        // An escaped quote is consumed inside the loop body, so only a bare one ends the loop. If
        // the text runs out first, the expect below reports it.
        while (pos_ < text_.size() && text_[pos_] != '"') {
            const char c = text_[pos_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) fail("unfinished escape");
            const char e = text_[pos_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    append_utf8(out, read_code_point());
                    break;
                default:
                    out += e;
                    break;  // '"', '\\', '/'
            }
        }
        expect('"');
        return out;
    }

    std::uint32_t read_hex4() {
        if (pos_ + 4 > text_.size()) fail("short \\u escape");
        const auto value = std::stoul(std::string(text_.substr(pos_, 4)), nullptr, 16);
        pos_ += 4;
        return static_cast<std::uint32_t>(value);
    }

    std::uint32_t read_code_point() {
        const std::uint32_t high = read_hex4();
        if (high < 0xD800 || high > 0xDBFF) return high;
        if (!consume_word("\\u")) fail("lone surrogate");
        const std::uint32_t low = read_hex4();
        // Each half of a surrogate pair carries ten bits above 0x10000: D83D and DE00 give 0x10000
        // + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    }

    // The lead byte tells the length and each following byte carries six bits: 0xE9 becomes C3 A9,
    // and 0x1F600 becomes F0 9F 98 80.
    static void append_utf8(std::string& out, std::uint32_t cp) {
        auto byte = [&](std::uint32_t b) { out += static_cast<char>(b); };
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

    // Not owned: the text must outlive the reader. The values read from it hold copies and do not
    // depend on it.
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Every non-empty line of a JSON-lines file.
inline std::vector<Json> read_json_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Json> lines;
    // The first malformed line throws and ends the whole read; the position in its message counts
    // within that line.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(JsonReader::parse(line));
    }
    return lines;
}

}  // namespace tarvo::router::testing
