// The compiler's JSON diagnostics: the same fields, in the same order, with
// null where this host has nothing to say (codes, labels, suggestions).
#include <algorithm>
#include <string>

#include "json.hpp"
#include "render.hpp"
#include "snippet.hpp"

namespace tarvo::cli {
namespace {

constexpr std::uint32_t kMaxTextColumns = 140;

std::uint32_t chars_in(std::string_view text) {
    std::uint32_t chars = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return chars;
}

// The lines of the range, each with the 1-based char columns it highlights.
// A line too long for a snippet is given as the window that the text
// rendering shows of it (without the "..."), its columns counted in that.
std::string text_lines(const syntax::SourceMap& map, const Place& p, const Extent& x) {
    std::string out = "[";
    for (std::uint32_t line = x.line_start; line <= x.line_end; ++line) {
        const std::string_view full = map.line_text(p.file, line);
        // The window holds what the line highlights: from the first character
        // on the first line, up to the last on the last line.
        std::size_t first = 0, last_end = 0;
        if (line == x.line_start) first = x.begin_in_line, last_end = first + 1;
        if (line == x.line_end) {
            if (line != x.line_start) first = x.last_in_line;
            last_end = x.last_in_line + 1;
        }
        const LineWindow w = choose_window(full, first, last_end, kMaxTextColumns);
        const std::string_view text = full.substr(w.begin, w.end - w.begin);
        const auto line_offset = static_cast<std::uint32_t>(full.data() - map.text(p.file).data());
        const std::uint32_t skipped =
            w.cut_left
                ? map.location(p.file, line_offset + static_cast<std::uint32_t>(w.begin)).column - 1
                : 0;
        const std::uint32_t chars = chars_in(text);
        auto inside = [&](std::uint32_t column) {
            return std::clamp(column > skipped ? column - skipped : 1, 1u, chars + 1);
        };
        const std::uint32_t from = line == x.line_start ? inside(x.column_start) : 1;
        const std::uint32_t to =
            line == x.line_end && x.line_of_end == x.line_end ? inside(x.column_end) : chars + 1;
        if (line > x.line_start) out += ",";
        out += "{\"text\":" + json_quote(text) + ",\"highlight_start\":" + std::to_string(from) +
               ",\"highlight_end\":" + std::to_string(to) + "}";
    }
    return out + "]";
}

std::string span_object(const syntax::SourceMap& map, const Place& p) {
    const Extent x = extent_of(map, p);
    std::string out = "{\"file_name\":" + json_quote(map.name(p.file));
    out += ",\"byte_start\":" + std::to_string(p.begin);
    out += ",\"byte_end\":" + std::to_string(p.end);
    out += ",\"line_start\":" + std::to_string(x.line_start);
    out += ",\"line_end\":" + std::to_string(x.line_of_end);
    out += ",\"column_start\":" + std::to_string(x.column_start);
    out += ",\"column_end\":" + std::to_string(x.column_end);
    out += ",\"is_primary\":true";
    out += ",\"text\":" + text_lines(map, p, x);
    out +=
        ",\"label\":null,\"suggested_replacement\":null,\"suggestion_applicability\":null,"
        "\"expansion\":null}";
    return out;
}

std::string spans_array(const syntax::SourceMap& map, const std::optional<Place>& p) {
    return p ? "[" + span_object(map, *p) + "]" : "[]";
}

}  // namespace

std::string render_json(const syntax::SourceMap& map, const Diagnostic& d) {
    std::string out = "{\"$message_type\":\"diagnostic\",\"message\":" + json_quote(d.message);
    out += ",\"code\":null,\"level\":" + json_quote(level_name(d.level));
    out += ",\"spans\":" + spans_array(map, d.place);
    out += ",\"children\":[";
    for (std::size_t i = 0; i < d.children.size(); ++i) {
        const auto& c = d.children[i];
        if (i > 0) out += ",";
        out += "{\"message\":" + json_quote(c.message) +
               ",\"code\":null,\"level\":" + json_quote(level_name(c.level)) +
               ",\"spans\":" + spans_array(map, c.place) + ",\"children\":[],\"rendered\":null}";
    }
    out += "],\"rendered\":" + json_quote(render_human(map, d, false)) + "}";
    return out;
}

}  // namespace tarvo::cli
