// The text of an identifier or a literal: an immutable string with value
// semantics that holds up to 31 bytes in place and only longer text on the
// heap. Nearly every name and literal fits, so lexing, copying and dropping
// token trees seldom allocate (std::string keeps only 15 bytes in place, and
// a quarter of the lexer's time went to allocating longer names, literals
// and doc comments). It reads like a string: it converts to std::string_view
// and std::string, compares with both and with string literals, and is made
// from any of them.
#pragma once

#include <compare>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace tarvo::syntax {

class TokenText {
  public:
    static constexpr std::size_t kInline = 31;

    TokenText() noexcept { set_empty(); }
    TokenText(std::string_view s) { assign(s.data(), s.size()); }  // NOLINT: string-like
    TokenText(const char* s) { assign(s, std::strlen(s)); }        // NOLINT: string-like
    // Explicit, so that where a string and a text meet (`c ? s : t`) the
    // text becomes a string and not the other way round.
    explicit TokenText(const std::string& s) { assign(s.data(), s.size()); }
    TokenText(const char* s, std::size_t n) { assign(s, n); }
    // Text in a larger buffer that may be read past the text's end, for
    // kInline + 1 bytes from its start: what the lexer has of nearly every
    // name and literal. Short text is then copied in one move of a fixed
    // size, with no branch on its length.
    struct Padded {
        const char* data;
        std::size_t size;
    };
    explicit TokenText(Padded s) {
        if (s.size > kInline) {
            assign_heap(s.data, s.size);
            return;
        }
        std::memcpy(bytes_, s.data, sizeof bytes_);
        bytes_[s.size] = 0;
        bytes_[kInline] = static_cast<unsigned char>(kInline - s.size);
    }

    TokenText(const TokenText& other) {
        // Text on the heap is always longer than kInline: the copy goes
        // straight to the heap, with no short copy compiled beside it.
        if (other.is_inline())
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        else
            assign_heap(other.heap_data(), other.heap_size());
    }
    TokenText(TokenText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.set_empty();
    }
    TokenText& operator=(const TokenText& other) {
        if (this != &other) *this = TokenText(other);
        return *this;
    }
    TokenText& operator=(TokenText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.set_empty();
        }
        return *this;
    }
    ~TokenText() { release(); }

    std::size_t size() const noexcept {
        return is_inline() ? kInline - bytes_[kInline] : heap_size();
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    // NUL-terminated, as std::string's.
    const char* data() const noexcept {
        return is_inline() ? reinterpret_cast<const char*>(bytes_) : heap_data();
    }
    const char* c_str() const noexcept { return data(); }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t i) const noexcept { return data()[i]; }
    char front() const noexcept { return data()[0]; }
    char back() const noexcept { return data()[size() - 1]; }

    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }         // NOLINT: string-like
    operator std::string() const { return std::string(data(), size()); }  // NOLINT: string-like
    std::string str() const { return std::string(data(), size()); }

    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }
    bool ends_with(std::string_view s) const noexcept { return view().ends_with(s); }
    bool ends_with(char c) const noexcept { return view().ends_with(c); }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return view().substr(pos, n);
    }
    std::size_t find(char c, std::size_t pos = 0) const noexcept { return view().find(c, pos); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const noexcept {
        return view().find(s, pos);
    }

    // One overload for each kind of text, so that none needs a conversion
    // that another could use as well.
    friend bool operator==(const TokenText& a, const TokenText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const TokenText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const TokenText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const TokenText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const TokenText& a, const TokenText& b) noexcept {
        return a.view().compare(b.view()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const TokenText& a, std::string_view b) noexcept {
        return a.view().compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const TokenText& a, const char* b) noexcept {
        return a.view().compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const TokenText& a, const std::string& b) noexcept {
        return a.view().compare(b) <=> 0;
    }

  private:
    // Inline: the bytes, a NUL, and in the last byte how many of the 31
    // places are free (0 when all are used, so it is the NUL too). On the
    // heap: the pointer, the size, and kHeap in the last byte.
    static constexpr unsigned char kHeap = 0xFF;

    bool is_inline() const noexcept { return bytes_[kInline] != kHeap; }
    const char* heap_data() const noexcept {
        const char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heap_size() const noexcept {
        std::size_t n;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    void set_empty() noexcept {
        bytes_[0] = 0;
        bytes_[kInline] = kInline;
    }
    void assign(const char* s, std::size_t n) {
        if (n > kInline) return assign_heap(s, n);
        copy_short(s, n);
        bytes_[n] = 0;
        bytes_[kInline] = static_cast<unsigned char>(kInline - n);
    }
    // Up to 31 bytes in two overlapping moves of a fixed size, with no call
    // to memcpy: what making nearly every name and literal costs.
    void copy_short(const char* s, std::size_t n) noexcept {
        if (n >= 16) {
            std::memcpy(bytes_, s, 16);
            std::memcpy(bytes_ + n - 16, s + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(bytes_, s, 8);
            std::memcpy(bytes_ + n - 8, s + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(bytes_, s, 4);
            std::memcpy(bytes_ + n - 4, s + n - 4, 4);
        } else if (n) {
            bytes_[0] = static_cast<unsigned char>(s[0]);
            bytes_[n / 2] = static_cast<unsigned char>(s[n / 2]);
            bytes_[n - 1] = static_cast<unsigned char>(s[n - 1]);
        }
    }
    void release() noexcept {
        if (!is_inline()) release_heap();
    }
    // Out of line: the rare long text.
    void assign_heap(const char* s, std::size_t n);
    void release_heap() noexcept;

    alignas(char*) unsigned char bytes_[kInline + 1];
};

// Joined with other text, as std::string is.
std::string operator+(const TokenText& a, const TokenText& b);
std::string operator+(const TokenText& a, std::string_view b);
std::string operator+(std::string_view a, const TokenText& b);
std::string operator+(const TokenText& a, const char* b);
std::string operator+(const char* a, const TokenText& b);
std::string operator+(const TokenText& a, const std::string& b);
std::string operator+(const std::string& a, const TokenText& b);
std::string operator+(std::string&& a, const TokenText& b);
// Written to a stream as its text; a template, so that no stream header is
// needed here (only tests and tools print token text).
// The text's type is deduced, so that nothing converts to it here.
template <typename Stream, typename Text>
requires std::is_same_v<Text, TokenText>
decltype(auto) operator<<(Stream& out, const Text& text) {
    return out << text.view();
}

}  // namespace tarvo::syntax
