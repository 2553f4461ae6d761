#include "charset.hpp"

#include <algorithm>

namespace tarvo::regex {

namespace {

constexpr char32_t kMaxScalar = 0x10FFFF;

CharSet from_ranges(std::initializer_list<CharRange> ranges) {
    CharSet set;
    for (const CharRange& r : ranges) set.add(r.lo, r.hi);
    return set;
}

}  // namespace

void CharSet::add(char32_t lo, char32_t hi) {
    if (lo > kMaxScalar) return;  // a stray byte of the pattern stands for nothing
    ranges_.push_back({lo, std::min(hi, kMaxScalar)});
    canonicalize();
}

void CharSet::add(const CharSet& other) {
    ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
    canonicalize();
}

void CharSet::canonicalize() {
    std::sort(ranges_.begin(), ranges_.end(),
              [](const CharRange& a, const CharRange& b) { return a.lo < b.lo; });
    std::vector<CharRange> merged;
    for (const CharRange& r : ranges_) {
        if (!merged.empty() && r.lo <= merged.back().hi + 1) {
            merged.back().hi = std::max(merged.back().hi, r.hi);
        } else {
            merged.push_back(r);
        }
    }
    ranges_ = std::move(merged);
}

void CharSet::negate() {
    std::vector<CharRange> out;
    char32_t next = 0;
    for (const CharRange& r : ranges_) {
        if (r.lo > kMaxScalar) break;
        if (r.lo > next) out.push_back({next, r.lo - 1});
        next = r.hi + 1;
    }
    if (next <= kMaxScalar) out.push_back({next, kMaxScalar});
    ranges_ = std::move(out);
}

void CharSet::add_ascii_case() {
    std::vector<CharRange> extra;
    for (const CharRange& r : ranges_) {
        const char32_t lo_upper = std::max<char32_t>(r.lo, 'A');
        const char32_t hi_upper = std::min<char32_t>(r.hi, 'Z');
        if (lo_upper <= hi_upper) extra.push_back({lo_upper + 32, hi_upper + 32});
        const char32_t lo_lower = std::max<char32_t>(r.lo, 'a');
        const char32_t hi_lower = std::min<char32_t>(r.hi, 'z');
        if (lo_lower <= hi_lower) extra.push_back({lo_lower - 32, hi_lower - 32});
    }
    ranges_.insert(ranges_.end(), extra.begin(), extra.end());
    canonicalize();
}

CharSet perl_set(ast::PerlKind kind) {
    switch (kind) {
        case ast::PerlKind::Digit: return posix_set(ast::PosixKind::Digit);
        case ast::PerlKind::Space: return posix_set(ast::PosixKind::Space);
        case ast::PerlKind::Word: return posix_set(ast::PosixKind::Word);
    }
    return {};
}

CharSet posix_set(ast::PosixKind kind) {
    using K = ast::PosixKind;
    switch (kind) {
        case K::Alnum: return from_ranges({{'0', '9'}, {'A', 'Z'}, {'a', 'z'}});
        case K::Alpha: return from_ranges({{'A', 'Z'}, {'a', 'z'}});
        case K::Ascii: return from_ranges({{0x00, 0x7F}});
        case K::Blank: return from_ranges({{'\t', '\t'}, {' ', ' '}});
        case K::Cntrl: return from_ranges({{0x00, 0x1F}, {0x7F, 0x7F}});
        case K::Digit: return from_ranges({{'0', '9'}});
        case K::Graph: return from_ranges({{'!', '~'}});
        case K::Lower: return from_ranges({{'a', 'z'}});
        case K::Print: return from_ranges({{' ', '~'}});
        case K::Punct: return from_ranges({{'!', '/'}, {':', '@'}, {'[', '`'}, {'{', '~'}});
        case K::Space: return from_ranges({{'\t', '\r'}, {' ', ' '}});
        case K::Upper: return from_ranges({{'A', 'Z'}});
        case K::Word: return from_ranges({{'0', '9'}, {'A', 'Z'}, {'_', '_'}, {'a', 'z'}});
        case K::Xdigit: return from_ranges({{'0', '9'}, {'A', 'F'}, {'a', 'f'}});
    }
    return {};
}

}  // namespace tarvo::regex
