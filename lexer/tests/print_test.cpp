// The printer: what it writes between trees, and its promise that lexing the
// printed text gives the trees back, on hand-picked pairs, on random token
// soups built as trees (so that they hold what only macros make: groups
// without delimiters, joint marks before names) and on real files.
#include "tarvo/lexer/print.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/print_check.hpp"

namespace tarvo::syntax {
namespace {

TokenStream lex_text(std::string_view text) {
    auto t = lex_at(text, Span{});
    EXPECT_TRUE(t) << text << ": " << (t ? "" : t.error().message);
    return t ? std::move(t).value() : TokenStream{};
}

// Prints both ways and checks that each lexes back to the same trees.
void expect_reads_back(const TokenStream& s, const std::string& what) {
    for (const std::string& printed : {to_source(s), to_compact_source(s)}) {
        auto again = lex_at(printed, Span{});
        ASSERT_TRUE(again) << what << "\nprinted: " << printed << "\n" << again.error().message;
        auto diff = printed_difference(s, *again);
        EXPECT_FALSE(diff) << what << "\nprinted: " << printed << "\n" << *diff;
    }
}

TEST(Printer, KeepsApartWhatWouldLexAsOneToken) {
    struct Case {
        const char* source;
        const char* printed;  // compact
    };
    const Case cases[] = {
        {"let r = 0. ..1.;", "let r = 0. ..1.;"},  // not `0...1.`
        {"1. .max(x)", "1. .max(x)"},              // not the range `1..max(x)`
        {"x.0 .1", "x.0 .1"},
        {"1_ .x", "1_ .x"},  // `1_.x` is fine, `1_.(` a float
        {"1_ .(a)", "1_ .(a)"},
        {"0x1 .f", "0x1 .f"},  // `0x1.` is a hex float, refused
        {"0b1 ..2", "0b1 ..2"},
        {"1u8.max(2)", "1u8.max(2)"},  // a suffix ends the number
        {"1.5.max(2) 1e3.max(2)", "1.5.max(2) 1e3.max(2)"},
        {"a / / b", "a / / b"},
        {"\"a\" b 'c' d r #x", "\"a\" b 'c' d r #x"},  // no suffixes, no raw strings
    };
    for (const auto& c : cases) {
        TokenStream s = lex_text(c.source);
        EXPECT_EQ(to_compact_source(s), c.printed) << c.source;
        expect_reads_back(s, c.source);
    }
    // CRs before the line break after a `\` at a line's end: reading the
    // printed text drops one of them, as it drops any CR of a CR LF.
    expect_reads_back(lex_text("\"a\\\n\r\r\nb\""), "CRs in a string continuation");
}

Punct mark(char ch, Spacing spacing = Spacing::Alone) {
    return Punct{ch, spacing, Span{}};
}
Ident name(std::string text, bool raw = false) {
    return Ident{std::move(text), raw, Span{}};
}
Literal lit(std::string text) {
    return Literal{std::move(text), Span{}};
}
TokenTree none_group(TokenStream s) {
    return Group{Delimiter::None, std::move(s), Span{}, Span{}, Span{}};
}

TEST(Printer, GroupsWithoutDelimitersAndJointMarksThatTextCannotHold) {
    // A macro's `$e.` where $e is `1`, then `.`: the literal inside the
    // group stands against the dot outside it.
    TokenStream inner;
    inner.push(lit("1"));
    TokenStream s;
    s.push(none_group(inner));
    s.push(mark('.'));
    s.push(name("max"));
    EXPECT_EQ(to_compact_source(s), "1 .max");
    expect_reads_back(s, "none group before a dot");

    TokenStream dots;
    dots.push(mark('.'));
    TokenStream dot_group;
    dot_group.push(mark('.'));
    dots.push(none_group(dot_group));
    EXPECT_EQ(to_compact_source(dots), ". .");
    expect_reads_back(dots, "dot, group of a dot");

    TokenStream slashes;  // joint marks that would open a comment
    slashes.push(mark('/', Spacing::Joint));
    slashes.push(mark('/', Spacing::Joint));
    slashes.push(mark('*'));
    slashes.push(mark('-', Spacing::Joint));  // joint before a name
    slashes.push(name("x"));
    EXPECT_EQ(to_compact_source(slashes), "/ / * -x");
    expect_reads_back(slashes, "joint slashes");
}

// Random streams of trees: every kind of literal and name that may stand
// next to something it could merge with, every mark with either spacing,
// lifetimes, and all four delimiters.
class SoupMaker {
  public:
    explicit SoupMaker(unsigned seed) : rng_(seed) {}

    TokenStream stream(int depth) {
        TokenStream s;
        std::size_t n = pick(depth == 0 ? 14 : 6);
        for (std::size_t i = 0; i < n; ++i)
            add(s, depth);
        return s;
    }

  private:
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
    }

    void add(TokenStream& s, int depth) {
        static const std::vector<std::string> names = {
            "a", "r", "b", "br", "c", "cr", "e3", "_", "E", "u8", "f32", "x1", "fn", "self", "if"};
        static const std::vector<std::string> literals = {
            "0",      "1",    "1_",   "0x1f",   "0b1",    "0o7",   "1u8",    "1.",
            "0.5",    "1e3",  "1E-3", "1.0f32", "2.5e1",  "\"s\"", "r\"s\"", "r#\"s\"#",
            "b\"s\"", "b'x'", "'c'",  "'\\n'",  "c\"s\"", "\"\"x", "1i32",   "0.0"};
        static const std::string marks = "+-*/%^!&|=<>@.,;:#$?~'";
        switch (pick(depth < 3 ? 5 : 4)) {
            case 0: {
                const std::string& n = names[pick(names.size())];
                s.push(name(n, n != "_" && n != "self" && pick(8) == 0));
                break;
            }
            case 1:
                s.push(lit(literals[pick(literals.size())]));
                break;
            case 2:
            case 3: {
                char ch = marks[pick(marks.size())];
                if (ch == '\'') {  // only as a lifetime
                    s.push(mark('\'', Spacing::Joint));
                    s.push(name(names[pick(4)]));
                } else {
                    s.push(mark(ch, pick(2) ? Spacing::Joint : Spacing::Alone));
                }
                break;
            }
            default: {
                auto d = static_cast<Delimiter>(pick(4));
                s.push(Group{d, stream(depth + 1), Span{}, Span{}, Span{}});
            }
        }
    }

    std::mt19937 rng_;
};

TEST(Printer, RandomTreesReadBack) {
    SoupMaker maker(13);
    for (int round = 0; round < 20000; ++round) {
        TokenStream s = maker.stream(0);
        expect_reads_back(s, "round " + std::to_string(round));
        if (HasFailure()) break;
    }
}

TEST(Printer, RealFilesReadBack) {
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(TARVO_SYNTAX_CORPUS)) {
        if (e.path().extension() != ".rs") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string src = text.str();
        auto t = lex_at(std::string_view(src).substr(file_start(src)), Span{});
        if (!t) continue;  // a lexer test of invalid input
        ++files;
        expect_reads_back(*t, e.path().string());
    }
    EXPECT_GT(files, 10u);
}

}  // namespace
}  // namespace tarvo::syntax
