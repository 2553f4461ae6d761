// Runs route attributes written as real source text through the macro table,
// the way a compiler host would: the text is lexed with spans from a source
// map, the first attribute is the macro being expanded (its span is the call
// site, its parenthesised tokens the arguments) and the rest is the item.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/literal.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::codegen::test {

using syntax::SourceMap;
using syntax::TokenTree;

// One case of a data file:
//   === name
//   <source: the macro attribute, then the item>
//   --- output | --- errors | --- panic | --- skeleton
//   <expected text>
struct Case {
    std::string name;
    std::string source;
    std::vector<std::pair<std::string, std::string>> sections;  // (kind, text)
    const std::string* section(std::string_view kind) const {
        for (const auto& [k, text] : sections)
            if (k == kind) return &text;
        return nullptr;
    }
};

inline std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && s[b] == '\n')
        ++b;
    return s.substr(b);
}

inline std::vector<Case> load_cases(const std::string& file) {
    std::ifstream in(std::string(TARVO_ROUTE_TEST_DATA) + "/" + file);
    EXPECT_TRUE(in.good()) << "missing data file " << file;
    std::vector<Case> cases;
    std::string line;
    std::string* target = nullptr;
    while (std::getline(in, line)) {
        if (line.starts_with("=== ")) {
            cases.push_back(Case{line.substr(4), {}, {}});
            target = &cases.back().source;
        } else if (line.starts_with("--- ") && !cases.empty()) {
            cases.back().sections.emplace_back(line.substr(4), std::string());
            target = &cases.back().sections.back().second;
        } else if (target) {
            *target += line;
            *target += '\n';
        }
    }
    for (auto& c : cases) {
        c.source = trim(c.source) + "\n";
        for (auto& s : c.sections)
            s.second = trim(s.second);
    }
    return cases;
}

// Expected source text in the form the output is compared in: lexed and
// printed on one line, so that only the tokens count, not the layout.
// A skeleton's `$` stands alone whatever follows it.
inline void loosen_placeholders(TokenStream& s) {
    for (auto& t : s) {
        if (auto* p = t.punct(); p && p->ch == '$') p->spacing = syntax::Spacing::Alone;
        if (auto* g = t.group()) loosen_placeholders(g->stream);
    }
}

inline std::string normalized(const std::string& text) {
    auto lexed = syntax::lex_at(text, Span{});
    if (!lexed) return "<expected text does not lex: " + lexed.error().message + ">";
    loosen_placeholders(*lexed);
    return syntax::to_compact_source(*lexed);
}

// A macro call cut out of lexed source text.
struct Call {
    SourceMap map;
    std::string entry;
    TokenStream args;
    TokenStream item;
    Span call_site;
    TokenStream input;  // the whole lexed text
};

inline bool prepare(Call& call, const std::string& name, const std::string& source) {
    auto file = call.map.add_file(name, source);
    auto lexed = syntax::lex_file(call.map, file);
    if (!lexed) {
        ADD_FAILURE() << "lex error: " << lexed.error().message;
        return false;
    }
    call.input = std::move(lexed).value();
    const TokenStream& t = call.input;
    if (t.size() < 2 || !t[0].is_punct('#') || !t[1].is_group(syntax::Delimiter::Bracket)) {
        ADD_FAILURE() << "the case must start with the macro attribute";
        return false;
    }
    const TokenStream& attr = t[1].group()->stream;
    call.entry = attr[0].ident()->text;
    if (attr.size() > 1) call.args = attr[1].group()->stream;
    for (std::size_t i = 2; i < t.size(); ++i)
        call.item.push(t[i]);
    call.call_site = call.map.join(t[0].span(), t[1].span());
    return true;
}

inline std::string place(const SourceMap& map, Span start, Span end) {
    auto s = map.start(start);
    auto e = map.end(end);
    if (!s || !e) return "?";
    return std::to_string(s->line) + ":" + std::to_string(s->column) + "-" +
           std::to_string(e->line) + ":" + std::to_string(e->column);
}

// The errors of the answer, one "message @ l:c-l:c" line each; a failure
// when the output is not the item unchanged followed by one compile-error
// invocation per error.
inline std::string describe_errors(const Call& call, const Expansion& out) {
    if (!out.ok()) return "<panic: " + out.panic_message + ">";
    TokenStream expected = call.item;
    for (const auto& m : out.answer.errors)
        expected.append(syntax::Error::between(m.start, m.end, m.text).to_compile_error());
    if (!(*out.tokens == expected)) return "<output is not the item and the answer's errors>";
    std::string text;
    for (const auto& m : out.answer.errors) {
        if (!text.empty()) text += '\n';
        text += m.text + " @ " + place(call.map, m.start, m.end);
    }
    return text;
}

}  // namespace tarvo::codegen::test

namespace tarvo::codegen::test {

// The source text that a span covers, or nothing for a span without a place.
inline std::optional<std::string_view> span_text(const SourceMap& map, Span span) {
    auto r = map.range(span);
    if (!r) return std::nullopt;
    return std::string_view(map.text(r->file)).substr(r->begin, r->end - r->begin);
}

inline std::string leaf_text(const TokenTree& t) {
    if (const auto* id = t.ident()) return (id->raw ? "r#" : "") + id->text;
    if (const auto* p = t.punct()) return std::string(1, p->ch);
    return t.literal()->text;
}

// Where a token's span says it came from.
enum class Origin { CallSite, Source, DocComment, LiteralContents, Unknown };

inline Origin origin_of(const Call& call, const TokenTree& t) {
    if (const auto* g = t.group()) {
        if (g->span == call.call_site && g->span_open == call.call_site &&
            g->span_close == call.call_site)
            return Origin::CallSite;
    } else if (t.span() == call.call_site) {
        return Origin::CallSite;
    }
    auto text = span_text(call.map, t.span());
    if (!text) return Origin::Unknown;
    if (text->starts_with("///") || text->starts_with("//!") || text->starts_with("/**") ||
        text->starts_with("/*!"))
        return Origin::DocComment;
    if (const auto* g = t.group()) {
        auto open = span_text(call.map, g->span_open);
        auto close = span_text(call.map, g->span_close);
        char o = syntax::open_char(g->delimiter);
        char c = syntax::close_char(g->delimiter);
        if (open && close && *open == std::string_view(&o, 1) &&
            *close == std::string_view(&c, 1) && text->front() == o && text->back() == c)
            return Origin::Source;
    } else if (*text == leaf_text(t)) {
        return Origin::Source;
    } else if (text->starts_with('\'') && (t.is_punct('\'') || *text == "'" + leaf_text(t))) {
        return Origin::Source;  // both tokens of a lifetime are at the lifetime
    }
    if (syntax::is_string_literal(*text)) {
        if (t.group()) return Origin::LiteralContents;
        auto value = syntax::string_value(*text);
        if (value && value->find(leaf_text(t)) != std::string::npos) return Origin::LiteralContents;
    }
    return Origin::Unknown;
}

// Fails for every token of the output whose span is neither the call site
// nor a place in the input that holds that very token.
inline void check_origins(const Call& call, const TokenStream& out) {
    for (const auto& t : out) {
        if (origin_of(call, t) == Origin::Unknown) {
            ADD_FAILURE() << "token `" << (t.group() ? std::string("<group>") : leaf_text(t))
                          << "` at " << call.map.describe(t.span())
                          << " has a span it was not made at";
        }
        if (const auto* g = t.group()) check_origins(call, g->stream);
    }
}

// Every mark that the library makes is alone, except the first of the two
// marks of each "::".
inline void check_spacing(const Call& call, const TokenStream& out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (const auto* g = out[i].group()) check_spacing(call, g->stream);
        const auto* p = out[i].punct();
        if (!p || p->span != call.call_site) continue;
        bool first_of_pair = p->ch == ':' && i + 1 < out.size() && out[i + 1].is_punct(':') &&
                             out[i + 1].span() == call.call_site &&
                             (i == 0 || !out[i - 1].is_punct(':') ||
                              out[i - 1].punct()->spacing == syntax::Spacing::Alone);
        auto expected = first_of_pair ? syntax::Spacing::Joint : syntax::Spacing::Alone;
        EXPECT_EQ(p->spacing, expected) << "mark `" << p->ch << "` at position " << i;
    }
}

// The output with every run of tokens that were not made at the call site
// replaced by one `$`: what is left is exactly what the library made.
inline TokenStream skeleton(const Call& call, const TokenStream& out) {
    TokenStream s;
    bool in_run = false;
    for (const auto& t : out) {
        if (origin_of(call, t) == Origin::CallSite) {
            in_run = false;
            if (const auto* g = t.group()) {
                syntax::Group copy = *g;
                copy.stream = skeleton(call, g->stream);
                s.push(std::move(copy));
            } else {
                s.push(t);
            }
        } else if (!in_run) {
            in_run = true;
            s.push(syntax::Punct{'$', syntax::Spacing::Alone, call.call_site});
        }
    }
    return s;
}

}  // namespace tarvo::codegen::test
