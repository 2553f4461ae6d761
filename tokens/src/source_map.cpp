#include "tarvo/tokens/source_map.hpp"

#include <cstdio>
#include <cstring>

#include "tarvo/support/algo.hpp"

namespace tarvo::syntax {

SourceMap::SourceMap() {
    spans_.push_back(SpanRange{});
}

FileId SourceMap::add_file(std::string name, std::string text) {
    File f{std::move(name), std::move(text), {}, {}};
    // The file is usually lexed next, with a span per token: Rust text runs
    // at about one token per five bytes. Storage that goes unused is never
    // touched, so it costs address space, not memory.
    const std::size_t want = spans_.size() + f.text.size() / 4;
    if (spans_.capacity() < want) spans_.reserve(algo::max(want, 2 * spans_.capacity()));
    files_.push_back(std::move(f));
    return FileId{static_cast<std::uint32_t>(files_.size() - 1)};
}

Span SourceMap::join(Span a, Span b) {
    auto ra = range(a);
    auto rb = range(b);
    if (!ra) return b;
    if (!rb || !(ra->file == rb->file)) return a;
    return make_span(ra->file, algo::min(ra->begin, rb->begin), algo::max(ra->end, rb->end));
}

std::optional<SpanRange> SourceMap::range(Span span) const {
    if (span.id == 0 || span.id >= spans_.size()) return std::nullopt;
    return spans_[span.id];
}

// Only diagnostics and token dumps ask for lines, so the line starts are
// found on the first such question rather than for every file that is lexed.
const PlainVec<std::uint32_t>& SourceMap::line_starts(const File& f) {
    if (!f.line_starts.empty()) return f.line_starts;
    f.line_starts.push_back(0);
    const char* begin = f.text.data();
    const char* end = begin + f.text.size();
    for (const char* p = begin; p < end;) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!nl) break;
        f.line_starts.push_back(static_cast<std::uint32_t>(nl - begin + 1));
        p = nl + 1;
    }
    return f.line_starts;
}

Location SourceMap::location(FileId file, std::uint32_t offset) const {
    const File& f = files_[file.index];
    const auto& starts = line_starts(f);
    offset = algo::min<std::uint32_t>(offset, static_cast<std::uint32_t>(f.text.size()));
    auto it = algo::upper_bound(starts.begin(), starts.end(), offset);
    auto line = static_cast<std::uint32_t>(it - starts.begin());
    return Location{line, chars_before(f, offset) - chars_before(f, starts[line - 1]) + 1};
}

// Only diagnostics and token dumps ask for columns, so the index is built on
// the first such question rather than for every file that is lexed.
void SourceMap::index_chars(const File& f) {
    f.chars_before_block.reserve(f.text.size() / kBlockBytes + 1);
    std::uint32_t chars = 0;
    for (std::uint32_t i = 0; i < f.text.size(); ++i) {
        if (i % kBlockBytes == 0) f.chars_before_block.push_back(chars);
        chars += (static_cast<unsigned char>(f.text[i]) & 0xC0) != 0x80;
    }
}

std::uint32_t SourceMap::chars_before(const File& f, std::uint32_t offset) {
    if (offset == 0) return 0;
    if (f.chars_before_block.empty()) index_chars(f);
    const std::uint32_t block = (offset - 1) / kBlockBytes;
    std::uint32_t chars = f.chars_before_block[block];
    for (std::uint32_t i = block * kBlockBytes; i < offset; ++i)
        if ((static_cast<unsigned char>(f.text[i]) & 0xC0) != 0x80) ++chars;
    return chars;
}

std::optional<Location> SourceMap::start(Span span) const {
    auto r = range(span);
    if (!r) return std::nullopt;
    return location(r->file, r->begin);
}

std::optional<Location> SourceMap::end(Span span) const {
    auto r = range(span);
    if (!r) return std::nullopt;
    return location(r->file, r->end);
}

// Written in one call rather than joined from numbers turned to strings:
// much less string code to compile for a description that tests and
// messages ask for.
std::string SourceMap::describe(Span span) const {
    auto s = start(span);
    auto e = end(span);
    if (!s || !e) return "?";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u:%u-%u:%u", static_cast<unsigned>(s->line),
                  static_cast<unsigned>(s->column), static_cast<unsigned>(e->line),
                  static_cast<unsigned>(e->column));
    return buf;
}

std::string_view SourceMap::line_text(FileId file, std::uint32_t line) const {
    const File& f = files_[file.index];
    const auto& starts = line_starts(f);
    if (line == 0 || line > starts.size()) return {};
    std::uint32_t b = starts[line - 1];
    std::uint32_t e =
        line < starts.size() ? starts[line] - 1 : static_cast<std::uint32_t>(f.text.size());
    std::string_view s(f.text.data() + b, e - b);
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    return s;
}

}  // namespace tarvo::syntax
