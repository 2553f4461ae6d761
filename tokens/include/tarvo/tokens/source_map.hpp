// The standalone host's spans: every span it hands out names a byte range of
// a source file, from which lines and columns are computed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/plain_vec.hpp"
#include "tarvo/tokens/span.hpp"

namespace tarvo::syntax {

struct FileId {
    std::uint32_t index = 0;
    friend bool operator==(FileId, FileId) = default;
};

// 1-based line; 1-based column counted in characters (Unicode scalar values).
struct Location {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    friend bool operator==(Location, Location) = default;
};

struct SpanRange {
    FileId file;
    std::uint32_t begin = 0;  // byte offsets into the file's text
    std::uint32_t end = 0;
};

class SourceMap {
  public:
    SourceMap();

    FileId add_file(std::string name, std::string text);
    const std::string& name(FileId file) const { return files_[file.index].name; }
    const std::string& text(FileId file) const { return files_[file.index].text; }

    // A new span for bytes [begin, end) of the file. Inline: the lexer makes
    // one or more per token.
    Span make_span(FileId file, std::uint32_t begin, std::uint32_t end) {
        spans_.push_back(SpanRange{file, begin, end});
        return Span{static_cast<std::uint32_t>(spans_.size() - 1)};
    }
    // Room for `count` more spans, for a caller that knows how many it is
    // about to make (the lexer), so that the table grows at most once.
    void reserve_spans(std::uint32_t count) { spans_.reserve(spans_.size() + count); }
    // `count` more spans, to be filled in by a caller that knows them all in
    // order (the lexer): where they go in the table, and the handle of the
    // first of them in `first`.
    SpanRange* add_spans(std::uint32_t count, std::uint32_t& first) {
        first = static_cast<std::uint32_t>(spans_.size());
        spans_.resize(spans_.size() + count);
        return spans_.data() + first;
    }
    // A span from the start of `a` to the end of `b` (both in one file).
    Span join(Span a, Span b);

    // Nothing for span 0 and for spans that another host made.
    std::optional<SpanRange> range(Span span) const;
    Location location(FileId file, std::uint32_t offset) const;
    std::optional<Location> start(Span span) const;
    std::optional<Location> end(Span span) const;
    // "line:column-line:column" (or "?" for a span without a place), for tests and messages.
    std::string describe(Span span) const;

    // A caller that works through a large file piece by piece drops each
    // piece's spans when it is done with them: span_count() before a piece,
    // release_spans() with that count after it. Spans made in between must
    // not be used again, as the spans made next take their handles.
    std::uint32_t span_count() const { return static_cast<std::uint32_t>(spans_.size()); }
    void release_spans(std::uint32_t count) {
        if (count >= 1 && count < spans_.size()) spans_.resize(count);
    }

    // The text of one 1-based line, without its line break.
    std::string_view line_text(FileId file, std::uint32_t line) const;

  private:
    struct File {
        std::string name;
        std::string text;
        // Built when a line is first asked for.
        mutable PlainVec<std::uint32_t> line_starts;
        // Characters before each block of kBlockBytes bytes, so that a column
        // on a long line is counted from the nearest block, not from the
        // line's start: many positions on one long line cost linear time.
        // Built when a column is first asked for.
        mutable PlainVec<std::uint32_t> chars_before_block;
    };
    static constexpr std::uint32_t kBlockBytes = 256;
    static void index_chars(const File& f);
    static const PlainVec<std::uint32_t>& line_starts(const File& f);
    static std::uint32_t chars_before(const File& f, std::uint32_t offset);
    std::vector<File> files_;
    // Index = span id; 0 is the span without a place. Plain values: their
    // growth is the one that every plain array shares, not a vector's own.
    PlainVec<SpanRange> spans_;
};

}  // namespace tarvo::syntax
