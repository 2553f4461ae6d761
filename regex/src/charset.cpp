#include "charset.hpp"

#include "tarvo/support/algo.hpp"

namespace tarvo::regex {

namespace {

constexpr char32_t kMaxScalar = 0x10FFFF;

// The ranges of every POSIX class, in the order of PosixKind, end to end;
// a table compiles to data, a switch of sets built in place to code.
constexpr CharRange kPosixRanges[] = {
    {'0', '9'},   {'A', 'Z'},   {'a', 'z'},              // alnum
    {'A', 'Z'},   {'a', 'z'},                            // alpha
    {0x00, 0x7F},                                        // ascii
    {'\t', '\t'}, {' ', ' '},                            // blank
    {0x00, 0x1F}, {0x7F, 0x7F},                          // cntrl
    {'0', '9'},                                          // digit
    {'!', '~'},                                          // graph
    {'a', 'z'},                                          // lower
    {' ', '~'},                                          // print
    {'!', '/'},   {':', '@'},   {'[', '`'}, {'{', '~'},  // punct
    {'\t', '\r'}, {' ', ' '},                            // space
    {'A', 'Z'},                                          // upper
    {'0', '9'},   {'A', 'Z'},   {'_', '_'}, {'a', 'z'},  // word
    {'0', '9'},   {'A', 'F'},   {'a', 'f'},              // xdigit
};
// Where each class's ranges start in kPosixRanges, and where the last ends.
constexpr std::uint8_t kPosixStart[] = {0, 3, 5, 6, 8, 10, 11, 12, 13, 14, 18, 20, 21, 25, 28};
static_assert(sizeof kPosixRanges / sizeof kPosixRanges[0] == 28);
static_assert(sizeof kPosixStart == static_cast<std::size_t>(ast::PosixKind::Xdigit) + 2);

}  // namespace

// The heap array only grows and shrinks at its end; the moves in between
// are done here, on the ranges wherever they live.
void CharSet::insert_at(std::size_t index, CharRange range) {
    if (!on_heap_ && size_ == kInline) {
        heap_.reserve(2 * kInline);
        for (const CharRange& r : inline_)
            heap_.push_back(r);
        on_heap_ = true;
    }
    if (on_heap_) heap_.push_back(range);
    CharRange* r = data();
    algo::copy_backward(r + index, r + size_, r + size_ + 1);
    r[index] = range;
    ++size_;
}

void CharSet::erase(std::size_t first, std::size_t last) {
    CharRange* r = data();
    algo::copy(r + last, r + size_, r + first);
    size_ -= last - first;
    if (on_heap_) {
        heap_.truncate(size_);
    }
}

// Merges [lo, hi] with every range it overlaps or touches.
void CharSet::add(char32_t lo, char32_t hi) {
    if (lo > kMaxScalar) return;  // a stray byte of the pattern stands for nothing
    hi = algo::min(hi, kMaxScalar);
    if (lo > hi) return;
    CharRange* r = data();
    // The first range that ends at or after lo - 1, and the first that starts after hi + 1.
    const std::size_t first = static_cast<std::size_t>(
        algo::lower_bound(r, r + size_, lo,
                          [](const CharRange& x, char32_t v) { return x.hi + 1 < v; }) -
        r);
    std::size_t last = first;
    while (last < size_ && r[last].lo <= hi + 1)
        ++last;
    if (first == last) {
        insert_at(first, {lo, hi});
        return;
    }
    r[first] = {algo::min(lo, r[first].lo), algo::max(hi, r[last - 1].hi)};
    erase(first + 1, last);
}

void CharSet::add(const CharSet& other) {
    for (const CharRange& r : other.ranges())
        add(r.lo, r.hi);
}

void CharSet::negate() {
    CharSet out;
    char32_t next = 0;
    for (const CharRange& r : ranges()) {
        if (r.lo > next) out.push_back({next, r.lo - 1});
        next = r.hi + 1;
    }
    if (next <= kMaxScalar) out.push_back({next, kMaxScalar});
    *this = std::move(out);
}

void CharSet::add_ascii_case() {
    CharSet extra;
    for (const CharRange& r : ranges()) {
        if (r.lo > 'z') break;
        const char32_t lo_upper = algo::max<char32_t>(r.lo, 'A');
        const char32_t hi_upper = algo::min<char32_t>(r.hi, 'Z');
        if (lo_upper <= hi_upper) extra.add(lo_upper + 32, hi_upper + 32);
        const char32_t lo_lower = algo::max<char32_t>(r.lo, 'a');
        const char32_t hi_lower = algo::min<char32_t>(r.hi, 'z');
        if (lo_lower <= hi_lower) extra.add(lo_lower - 32, hi_lower - 32);
    }
    add(extra);
}

CharSet perl_set(ast::PerlKind kind) {
    switch (kind) {
        case ast::PerlKind::Digit:
            return posix_set(ast::PosixKind::Digit);
        case ast::PerlKind::Space:
            return posix_set(ast::PosixKind::Space);
        case ast::PerlKind::Word:
            return posix_set(ast::PosixKind::Word);
    }
    return {};
}

CharSet posix_set(ast::PosixKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    CharSet set;
    for (std::size_t i = kPosixStart[k]; i < kPosixStart[k + 1]; ++i)
        set.add(kPosixRanges[i].lo, kPosixRanges[i].hi);
    return set;
}

}  // namespace tarvo::regex
