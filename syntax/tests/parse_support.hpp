// Test support for the parser tests: a small source file lexed through a
// SourceMap, so that error places can be compared as "line:col-line:col".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/grammar.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/tree.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::syntax::testing {

struct Source {
    SourceMap map;
    FileId file;
    TokenStream tokens;
    Span call_site;

    explicit Source(std::string text) {
        file = map.add_file("test.rs", std::move(text));
        auto lexed = lex_file(map, file);
        if (!lexed) {
            ADD_FAILURE() << "does not lex: " << lexed.error().message;
        } else {
            tokens = std::move(lexed).value();
        }
        FileId other = map.add_file("call-site.rs", "#[attr]");
        call_site = map.make_span(other, 0, 7);
    }

    // "call-site" for the call-site span, else "line:col-line:col".
    std::string where(Span s) const { return s == call_site ? "call-site" : map.describe(s); }

    // "message @ place" of the first message; the place runs from the start
    // of its start span to the end of its end span.
    std::string describe(const Error& e) const {
        const ErrorMessage& m = e.messages().front();
        std::string place;
        if (m.start == m.end) {
            place = where(m.start);
        } else {
            auto a = map.start(m.start);
            auto b = map.end(m.end);
            place = a && b ? std::to_string(a->line) + ":" + std::to_string(a->column) + "-" +
                                 std::to_string(b->line) + ":" + std::to_string(b->column)
                           : "?";
        }
        return m.text + " @ " + place;
    }

    template <typename T>
    Result<T, Error> parse() const {
        return parse_all<T>(tokens, call_site);
    }
    // "ok" when `recognize` accepts the whole source, else describe() of
    // its error.
    std::string check(Recognizer recognize) const {
        auto r = recognize_all(tokens, call_site, recognize);
        return r ? "ok" : describe(r.error());
    }
    // `recognize` over the whole source, its error as a Result.
    Result<Unit, Error> recognized(Recognizer recognizer) const {
        return recognize_all(tokens, call_site, recognizer);
    }
    Result<SyntaxTree, Error> tree(Recognizer recognize) const {
        return SyntaxTree::parse(tokens, call_site, recognize);
    }
    // The recorded tree's debug_structure, or "error: " and the error.
    std::string structure(Recognizer recognize) const {
        auto t = tree(recognize);
        return t ? t->debug_structure() : "error: " + describe(t.error());
    }
    // The kind of the tree's last root ("none" without nodes, or the error).
    std::string root_kind(Recognizer recognize) const {
        auto t = tree(recognize);
        if (!t) return "error: " + describe(t.error());
        auto roots = t->roots();
        return roots.empty() ? "none" : node_kind_name(t->kind(roots.back()));
    }

    template <typename F>
    auto parse_with(F&& parser) const {
        return parse_all_with(tokens, call_site, std::forward<F>(parser));
    }
};

}  // namespace tarvo::syntax::testing
