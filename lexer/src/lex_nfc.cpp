// Normalization Form C (canonical decomposition, canonical ordering,
// canonical composition), for identifiers.
#include <cstddef>
#include <cstdint>

#include "lex_unicode.hpp"
#include "lex_utf8.hpp"
#include "tarvo/support/plain_vec.hpp"

namespace tarvo::syntax {
namespace {

using namespace nfc_data;

// Code points as plain values: their growth is shared, not a vector's own.
using CodePoints = PlainVec<char32_t>;

// Hangul syllables decompose and compose by arithmetic, not by table.
constexpr char32_t kSBase = 0xAC00, kLBase = 0x1100, kVBase = 0x1161, kTBase = 0x11A7;
constexpr char32_t kLCount = 19, kVCount = 21, kTCount = 28;
constexpr char32_t kNCount = kVCount * kTCount, kSCount = kLCount * kNCount;

// How many records of the table (`width` words each) sort before the key
// (a, b) by their first two fields, or by the first alone when `by_pair` is
// false; with `or_equal`, those equal to it count too.
std::size_t records_before(const char* table, std::size_t width, std::size_t count, std::uint32_t a,
                           std::uint32_t b, bool by_pair, bool or_equal) {
    std::size_t lo = 0;
    std::size_t hi = count;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::uint32_t x = record_word(table, width, mid, 0);
        bool before = x < a;
        if (x == a) {
            const std::uint32_t y = by_pair ? record_word(table, width, mid, 1) : 0;
            before = y < b || (or_equal && y == b);
        }
        if (before)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Out of line, as compose() is: each is asked in several places, for text
// that is not ASCII, which few names are.
[[gnu::noinline]] std::uint8_t combining_class(char32_t c) {
    if (c < 0x300) return 0;
    const std::size_t at =
        records_before(kCombiningClass, 3, kCombiningClassSize, c, 0, false, true);
    if (at == 0 || c > record_word(kCombiningClass, 3, at - 1, 1)) return 0;
    return static_cast<std::uint8_t>(record_word(kCombiningClass, 3, at - 1, 2));
}

bool maybe_not_nfc(char32_t c) {
    const std::size_t at = records_before(kNfcMaybeOrNo, 2, kNfcMaybeOrNoSize, c, 0, false, true);
    return at != 0 && c <= record_word(kNfcMaybeOrNo, 2, at - 1, 1);
}

void decompose(char32_t c, CodePoints& out) {
    if (c >= kSBase && c < kSBase + kSCount) {
        char32_t s = c - kSBase;
        out.push_back(kLBase + s / kNCount);
        out.push_back(kVBase + (s % kNCount) / kTCount);
        if (s % kTCount) out.push_back(kTBase + s % kTCount);
        return;
    }
    const std::size_t at =
        records_before(kDecomposition, 3, kDecompositionSize, c, 0, false, false);
    if (at == kDecompositionSize || record_word(kDecomposition, 3, at, 0) != c) {
        out.push_back(c);
        return;
    }
    // Mappings nest at most a few levels.
    decompose(record_word(kDecomposition, 3, at, 1), out);
    if (const char32_t second = record_word(kDecomposition, 3, at, 2)) decompose(second, out);
}

[[gnu::noinline]] char32_t compose(char32_t a, char32_t b) {
    if (a >= kLBase && a < kLBase + kLCount && b >= kVBase && b < kVBase + kVCount)
        return kSBase + ((a - kLBase) * kVCount + (b - kVBase)) * kTCount;
    if (a >= kSBase && a < kSBase + kSCount && (a - kSBase) % kTCount == 0 && b > kTBase &&
        b < kTBase + kTCount)
        return a + (b - kTBase);
    const std::size_t at = records_before(kComposition, 3, kCompositionSize, a, b, true, false);
    if (at == kCompositionSize || record_word(kComposition, 3, at, 0) != a ||
        record_word(kComposition, 3, at, 1) != b)
        return 0;
    return record_word(kComposition, 3, at, 2);
}

// The quick check: text without characters that may change, and with its
// combining marks already in order, is in NFC as it stands.
bool is_nfc(const CodePoints& cs) {
    std::uint8_t last = 0;
    for (char32_t c : cs) {
        std::uint8_t cc = combining_class(c);
        if ((cc != 0 && last > cc) || maybe_not_nfc(c)) return false;
        last = cc;
    }
    return true;
}

void canonical_order(CodePoints& cs) {
    // Marks are few: an insertion sort of each run by combining class.
    for (std::size_t i = 1; i < cs.size(); ++i) {
        std::uint8_t cc = combining_class(cs[i]);
        if (cc == 0) continue;
        for (std::size_t j = i; j > 0; --j) {
            std::uint8_t prev = combining_class(cs[j - 1]);
            if (prev == 0 || prev <= cc) break;
            std::swap(cs[j - 1], cs[j]);
        }
    }
}

void canonical_compose(CodePoints& cs) {
    if (cs.empty()) return;
    std::size_t starter = 0;
    int last_class = combining_class(cs[0]) ? 256 : 0;  // a leading mark has no starter
    std::size_t out = 1;
    for (std::size_t i = 1; i < cs.size(); ++i) {
        char32_t c = cs[i];
        int cc = combining_class(c);
        char32_t composite = last_class == 256 ? 0 : compose(cs[starter], c);
        if (composite && (last_class < cc || last_class == 0)) {
            cs[starter] = composite;
            continue;
        }
        if (cc == 0) starter = out;
        last_class = cc;
        cs[out++] = c;
    }
    cs.truncate(out);
}

// Text that the quick check did not pass, normalized. Out of line: hardly
// any name needs it.
[[gnu::noinline]] std::string normalized(const CodePoints& cs) {
    CodePoints d;
    for (char32_t c : cs)
        decompose(c, d);
    canonical_order(d);
    canonical_compose(d);
    std::string out;
    for (char32_t c : d)
        append_utf8(out, c);
    return out;
}

}  // namespace

std::string to_nfc(std::string_view text) {
    CodePoints cs;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t n;
        cs.push_back(decode_utf8(text, i, n));
        i += n;
    }
    if (is_nfc(cs)) return std::string(text);
    return normalized(cs);
}

}  // namespace tarvo::syntax
