// The parser's round-trip check over one Rust source file: the file parses
// as items and prints back to an identical token stream (kinds, texts,
// spacing, spans), and so does every function item parsed on its own.
// Shared by the corpus tool and the round-trip unit test.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::syntax::roundtrip {

// Takes one source text through lexing, parsing and printing, and reports the first step that does
// not give the same tokens back. `check_source` drives it: it compares the whole file first, then
// has `collect_fns` gather the functions and parses each one's printed tokens again. `flatten` and
// `first_difference` turn unequal streams into a readable message. The returned value separates a
// text that did not lex, where `lexed` stays false and `failure` empty, from one that lexed and
// then failed.
struct Outcome {
    bool lexed = false;
    std::size_t functions = 0;
    std::optional<std::string> failure;  // what went wrong, when something did
};

// One line per token tree, depth-first, for finding the first difference.
inline void flatten(const TokenStream& s, const SourceMap& map, std::vector<std::string>& out) {
    for (const auto& t : s) {
        std::string line = map.describe(t.span()) + " ";
        if (const Group* g = t.group()) {
            line += std::string("group ") + open_char(g->delimiter) + " " +
                    map.describe(g->span_open) + " " + map.describe(g->span_close);
            out.push_back(line);
            flatten(g->stream, map, out);
            // The closing line carries no place, as the span of the closing delimiter is already
            // on the group's opening line.
            out.push_back(std::string("end ") + close_char(g->delimiter));
            continue;
        }
        if (const Ident* i = t.ident()) line += (i->raw ? "ident r#" : "ident ") + i->text;
        if (const Punct* p = t.punct())
            line += std::string("punct ") + p->ch +
                    (p->spacing == Spacing::Joint ? " joint" : " alone");
        if (const Literal* l = t.literal()) line += "literal " + l->text;
        out.push_back(line);
    }
}

inline std::optional<std::string> first_difference(const TokenStream& want, const TokenStream& got,
                                                   const SourceMap& map) {
    // Equality of the streams decides the result; the text lines are built only once a difference
    // is known.
    if (want == got) return std::nullopt;
    std::vector<std::string> a, b;
    flatten(want, map, a);
    flatten(got, map, b);
    // Runs to the longer list, so a stream that is cut short shows up as a difference against
    // "(end)".
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        std::string x = i < a.size() ? a[i] : "(end)";
        std::string y = i < b.size() ? b[i] : "(end)";
        if (x != y) return "want `" + x + "`, got `" + y + "`";
    }
    // Reached when the streams are unequal but their lines match, since the lines show spans as
    // described places rather than as handles.
    return "streams differ";
}

// Descends into modules and impl blocks only, in source order. The pointers refer to elements of
// `items`, so the parsed tree must outlive `out` and stay unchanged.
inline void collect_fns(const std::vector<Item>& items, std::vector<const ItemFn*>& out) {
    for (const auto& item : items) {
        if (const ItemFn* f = item.fn()) out.push_back(f);
        if (const ItemMod* m = item.mod()) collect_fns(m->items, out);
        if (const ItemImpl* i = item.impl()) collect_fns(i->items, out);
    }
}

inline std::string describe_error(const Error& e, const SourceMap& map) {
    return map.describe(e.span()) + ": " + e.messages().front().text;
}

inline Outcome check_source(std::string name, std::string text) {
    Outcome outcome;
    SourceMap map;
    FileId file = map.add_file(std::move(name), std::move(text));
    auto tokens = lex_file(map, file);
    if (!tokens) return outcome;
    outcome.lexed = true;
    // An empty span at the start of the file, given to the file parse and to each function parse.
    Span call_site = map.make_span(file, 0, 0);
    auto parsed = parse_all<File>(tokens.value(), call_site);
    if (!parsed) {
        outcome.failure = "file does not parse: " + describe_error(parsed.error(), map);
        return outcome;
    }
    if (auto diff = first_difference(tokens.value(), tokens_of(parsed.value()), map)) {
        outcome.failure = "file prints back differently: " + *diff;
        return outcome;
    }
    std::vector<const ItemFn*> fns;
    collect_fns(parsed->items, fns);
    outcome.functions = fns.size();
    for (const ItemFn* f : fns) {
        // Printed from the node, not cut from the source text. The comparison above has already
        // shown that the file's printed tokens equal the lexed ones.
        TokenStream alone = tokens_of(*f);
        auto again = parse_all<ItemFn>(alone, call_site);
        if (!again) {
            outcome.failure = "function `" + f->sig.ident.text +
                              "` does not parse alone: " + describe_error(again.error(), map);
            return outcome;
        }
        if (auto diff = first_difference(alone, tokens_of(again.value()), map)) {
            outcome.failure =
                "function `" + f->sig.ident.text + "` prints back differently: " + *diff;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace tarvo::syntax::roundtrip
