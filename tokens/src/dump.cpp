/*
 * Turns a token stream into text with one line per token: its line and column, its kind, then its
 * text. A group gives an "open" line, the lines of its contents without indentation, and a "close"
 * line. The walk in dump_tokens handles the groups and leaves the rest to put_leaf; the helpers
 * all append to the one output string.
 */
#include "tarvo/tokens/dump.hpp"

#include <vector>

namespace tarvo::syntax {
namespace {

// A span that the map finds no start for is written as "0:0 ".
void put_place(std::string& out, const SourceMap& map, Span span) {
    auto loc = map.start(span);
    out += std::to_string(loc ? loc->line : 0);
    out.push_back(':');
    out += std::to_string(loc ? loc->column : 0);
    out.push_back(' ');
}

// None is spelled out because its delimiter characters are '\0', which would put a NUL byte in the
// dump.
void put_delim(std::string& out, Delimiter d, bool open) {
    if (d == Delimiter::None)
        out += "none";
    else
        out.push_back(open ? open_char(d) : close_char(d));
    out.push_back('\n');
}

// Line breaks are escaped to keep a literal on one line. Doubling the backslash keeps the two
// apart: a line break gives `\n`, a backslash followed by n gives `\\n`.
void put_literal(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out.push_back(c);
    }
}

void put_leaf(std::string& out, const SourceMap& map, const TokenTree& t) {
    put_place(out, map, t.span());
    if (const Ident* id = t.ident()) {
        out += id->raw ? "ident r#" : "ident ";
        out += id->text;
    } else if (const Punct* p = t.punct()) {
        out += "punct ";
        out.push_back(p->ch);
        out += p->spacing == Spacing::Joint ? " joint" : " alone";
    } else if (const Literal* l = t.literal()) {
        out += "literal ";
        put_literal(out, l->text);
    }
    out.push_back('\n');
}

}  // namespace

std::string dump_tokens(const TokenStream& stream, const SourceMap& map) {
    // An explicit stack of the groups being walked keeps deep nesting off the
    // call stack.
    struct Level {
        const TokenStream* stream;
        std::size_t next;
        const Group* group;  // the group whose contents these are; null at the top
    };
    std::string out;
    std::vector<Level> stack{{&stream, 0, nullptr}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next == top.stream->size()) {
            if (const Group* g = top.group) {
                put_place(out, map, g->span_close);
                out += "close ";
                put_delim(out, g->delimiter, false);
            }
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, which may reallocate the stack and leave `top` dangling;
        // the parent then resumes after the group.
        const TokenTree& t = (*top.stream)[top.next++];
        if (const Group* g = t.group()) {
            put_place(out, map, g->span_open);
            out += "open ";
            put_delim(out, g->delimiter, true);
            stack.push_back({&g->stream, 0, g});
        } else {
            put_leaf(out, map, t);
        }
    }
    return out;
}

}  // namespace tarvo::syntax
