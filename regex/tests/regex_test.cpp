// Hand-picked cases for the engine's decisions that the reference data covers
// only in passing: which error wins, where the limits lie, how flags scope,
// and what the API reports.
#include "tarvo/regex/regex.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "param_name.hpp"

namespace {

using tarvo::regex::Captures;
using tarvo::regex::Regex;

// Also holds check() to the same verdict and description.
std::string verdict(const std::string& pattern) {
    auto re = Regex::compile(pattern);
    auto checked = tarvo::regex::check(pattern);
    EXPECT_EQ(checked.ok(), re.ok()) << pattern;
    if (!re.ok()) {
        if (!checked.ok()) EXPECT_EQ(checked.error(), re.error()) << pattern;
        return re.error();
    }
    return "ok " + std::to_string(re->captures_len());
}

std::string show(const std::optional<Captures>& caps) {
    if (!caps) return "none";
    std::string out;
    for (const auto& m : *caps) {
        if (!out.empty()) out += " ";
        out += m ? std::to_string(m->start) + "-" + std::to_string(m->end) : "_";
    }
    return out;
}

std::string first_match(const std::string& pattern, std::string_view haystack) {
    auto re = Regex::compile(pattern);
    if (!re.ok()) return "refused: " + re.error();
    return show(re->captures(haystack));
}

struct CompileCase {
    std::string pattern;
    std::string expected;
};

void PrintTo(const CompileCase& c, std::ostream* os) {
    *os << c.pattern.substr(0, 60);
}

class CompileDecision : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileDecision, GivesTheExpectedVerdict) {
    EXPECT_EQ(verdict(GetParam().pattern), GetParam().expected) << GetParam().pattern;
}

std::string nested(int groups, const std::string& open, const std::string& inner) {
    std::string p;
    for (int i = 0; i < groups; ++i)
        p += open;
    p += inner;
    return p + std::string(static_cast<std::size_t>(groups), ')');
}

// `count` groups named n0, n1, ..., then `tail`.
std::string named_groups(int count, const std::string& tail) {
    std::string p;
    for (int i = 0; i < count; ++i)
        p += "(?P<n" + std::to_string(i) + ">a)";
    return p + tail;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CompileDecision,
    ::testing::Values(
        // The first problem from the left wins; an unclosed group is only
        // known at the end, so anything else is reported first.
        CompileCase{"(a\\q", "unrecognized escape sequence"},
        CompileCase{"((?P<x>a)(?P<x>b)", "duplicate capture group name"},
        CompileCase{"a)(", "found closing ')' without matching '('"},
        CompileCase{"\\pL\\q", "Unicode character classes are not supported"},
        // A group name is checked character by character before its end is seen.
        CompileCase{"(?P<a-", "invalid group name"},
        CompileCase{"(?P<a", "expected end of capture group name, but got end of pattern"},
        CompileCase{"(?P<é日_1.[x]>z)", "ok 2"}, CompileCase{"(?P<1>z)", "invalid group name"},
        // Flags.
        CompileCase{"(?-)", "inline flags cannot end with negation directive"},
        CompileCase{"(?i-)", "inline flags cannot end with negation directive"},
        CompileCase{"(?i)*", "uncounted repetition operator must be applied to a sub-expression"},
        CompileCase{"(?i){2}", "counted repetition operator must be applied to a sub-expression"},
        CompileCase{"(?P>a)", "unrecognized inline flag"},
        // "\b{" is a special boundary only when a letter or "-" follows.
        CompileCase{"\\b{2}", "ok 1"}, CompileCase{"\\b{start}{2}", "ok 1"},
        CompileCase{"\\b{star t}",
                    "special word boundary assertion is unclosed or has an invalid character"},
        // In verbose mode the name is read past spaces; a longer name that
        // begins like a known one is none of them.
        CompileCase{"(?x)\\b{ start - half }", "ok 1"},
        CompileCase{"\\b{start-halfs}", "special word boundary assertion is unrecognized"},
        CompileCase{"\\b{start-half-start-half}",
                    "special word boundary assertion is unrecognized"},
        CompileCase{"[\\b]", "invalid escape sequence in character class"},
        CompileCase{"[\\A]", "invalid escape sequence in character class"},
        // The opening of a class decides which unclosed description applies.
        CompileCase{"[-", "non-empty character class has no closing bracket after dash"},
        CompileCase{"[^]", "character class begins with literal ']' but has no closing bracket"},
        CompileCase{"[a-z", "found unclosed character class"},
        CompileCase{"[\\d", "non-empty character class has no closing bracket"},
        CompileCase{"[[:alpha:]", "found unclosed character class"},
        CompileCase{"[[:alpha]]", "nested character classes are not supported"},
        CompileCase{"[--a]", "ok 1"},
        // Counted repetitions.
        CompileCase{"a{4294967295}", "compiled regex exceeded size limit"},
        CompileCase{"a{4294967296}", "got invalid decimal number"},
        CompileCase{"a{2,1}?", "found counted repetition with a min bigger than its max"},
        CompileCase{"a{1 2}",
                    "expected closing brace for counted repetition, but got something else"},
        CompileCase{"(?:){4294967295}", "ok 1"},
        // Escapes.
        CompileCase{"\\x{D800}", "got invalid hexadecimal number in braces"},
        CompileCase{"\\x{000000041}", "ok 1"}, CompileCase{"\\x{10FFFF}\\U0010FFFF", "ok 1"},
        CompileCase{"\\x{110000}", "got invalid hexadecimal number in braces"},
        CompileCase{"\\x{FFFFFFFFFFFFFFFFFF41}", "got invalid hexadecimal number in braces"},
        CompileCase{"\\U00110000", "got invalid fixed length hexadecimal number"},
        CompileCase{"\\x{}", "expected hexadecimal number in braces, but got no digits"},
        CompileCase{"\\uD800", "got invalid fixed length hexadecimal number"},
        CompileCase{"\\8", "backreferences are not supported"},
        CompileCase{"\\<\\>\\!\\_", "ok 1"}),
    tarvo::testing::param_name([](const CompileCase& c) { return c.pattern; }));

INSTANTIATE_TEST_SUITE_P(
    Limits, CompileDecision,
    ::testing::Values(CompileCase{nested(50, "(", "a"), "ok 51"},
                      CompileCase{nested(51, "(", "a"), "pattern has too much nesting"},
                      CompileCase{nested(50, "(?:", "a"), "ok 1"},
                      CompileCase{nested(51, "(?:", "a"), "pattern has too much nesting"},
                      // Sequences add a level once compiled: 49 groups around
                      // "a." are fine, 50 are one level too many. A string of
                      // characters is a single piece, so "ab" adds none.
                      CompileCase{nested(49, "(", "a."), "ok 50"},
                      CompileCase{nested(50, "(", "a."), "pattern has too much nesting"},
                      CompileCase{nested(50, "(", "ab"), "ok 51"},
                      CompileCase{nested(100000, "(", "a"), "pattern has too much nesting"},
                      CompileCase{std::string(100000, 'a') + std::string(100000, '*'),
                                  "pattern has too much nesting"},
                      CompileCase{"a{100000}", "ok 1"},
                      CompileCase{"a{1000000}", "compiled regex exceeded size limit"},
                      CompileCase{"(?:a{1000}){1000}", "compiled regex exceeded size limit"},
                      CompileCase{"\\w{1000}{1000}{1000}{1000}",
                                  "compiled regex exceeded size limit"},
                      CompileCase{"[a-z]{1000}{100}", "ok 1"},
                      // Past the first few dozen names, duplicates are found
                      // by hashing: of an early name and of a late one.
                      CompileCase{named_groups(300, ""), "ok 301"},
                      CompileCase{named_groups(300, "(?P<n3>b)"), "duplicate capture group name"},
                      CompileCase{named_groups(300, "(?P<n250>b)"), "duplicate capture group name"},
                      CompileCase{named_groups(300, "(?P<n300>b)"), "ok 302"}),
    tarvo::testing::param_name([](const CompileCase& c) { return c.pattern; }));

struct MatchCase {
    std::string pattern;
    std::string haystack;
    std::string expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.pattern << " on " << c.haystack;
}

class MatchDecision : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchDecision, FindsTheExpectedFirstMatch) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(first_match(c.pattern, c.haystack), c.expected) << c.pattern << " on " << c.haystack;
}

INSTANTIATE_TEST_SUITE_P(
    Semantics, MatchDecision,
    ::testing::Values(
        // Flags hold to the end of the enclosing group, across alternation.
        MatchCase{"a(?i)b|c", "C", "0-1"}, MatchCase{"(?:(?i)a)b", "AB", "none"},
        MatchCase{"(?i:a)b", "Ab", "0-2"}, MatchCase{"(?U)a+?", "aaa", "0-3"},
        // Case folding and classes are ASCII; "." is one scalar value.
        MatchCase{"(?i)é", "É", "none"}, MatchCase{"\\w+", "日本a_1", "6-9"},
        MatchCase{".", "日", "0-3"},
        MatchCase{"[^a]",
                  "\xff"
                  "b",
                  "1-2"},
        MatchCase{"[\xff]|\xff", "\xff", "none"}, MatchCase{"\\B", "é", "0-0"},
        // Verbose mode.
        MatchCase{"(?x) a b # c\n d", "abd", "0-3"}, MatchCase{"(?x)[ a]", " a", "1-2"},
        MatchCase{"(?x)a\\ b", "a b", "0-3"}, MatchCase{"(?x: a )a", "a a", "none"},
        // Leftmost-first priority and capture positions.
        MatchCase{"a|ab", "ab", "0-1"}, MatchCase{"(a|ab)(c|bcd)", "abcd", "0-4 0-1 1-4"},
        MatchCase{"(a*)*", "b", "0-0 0-0"}, MatchCase{"(a*)+", "b", "0-0 0-0"},
        MatchCase{"(?:a(b)?)+", "aba", "0-3 1-2"}, MatchCase{"(a)|b", "b", "0-1 _"},
        MatchCase{"x{2,3}?", "xxx", "0-2"}, MatchCase{"(a){0}b", "ab", "1-2 _"},
        // Lines and text ends.
        MatchCase{"^b", "a\nb", "none"}, MatchCase{"(?m)^b$", "a\nb\n", "2-3"},
        MatchCase{"(?mR)^b$", "a\r\nb\r\n", "3-4"}, MatchCase{"(?m)$", "a\r\n", "2-2"},
        MatchCase{"(?mR)$", "a\r\n", "1-1"}, MatchCase{"(?R).+", "a\rb", "0-1"},
        MatchCase{"\\Aa|b\\z", "ab", "0-1"}, MatchCase{"\\b{end-half}", "ab c", "2-2"}),
    tarvo::testing::param_name([](const MatchCase& c) { return c.pattern; }));

// Counted repetitions (every copy after the first is copied, not compiled
// again), and anchored expressions (whose literal start rules a haystack out
// before the search).
INSTANTIATE_TEST_SUITE_P(
    CopiesAndAnchors, MatchDecision,
    ::testing::Values(MatchCase{"(a|bc){2,3}", "abcbc", "0-5 3-5"},
                      MatchCase{"((a)b{2}){2}", "abbabb", "0-6 3-6 3-4"},
                      MatchCase{"[a-c]{2}(x)?[0-9]{1,2}", "zabx12", "1-6 3-4"},
                      MatchCase{"(?i)(ab){2}", "xAbaB", "1-5 3-5"},
                      MatchCase{"(a?){3}", "aa", "0-2 2-2"},
                      MatchCase{"(?:x{2}){2,}y", "xxxxxxy", "0-7"},
                      MatchCase{"(?:x{2}){2,}y", "xxxy", "none"},
                      MatchCase{"^é/(\\w)", "é/x", "0-4 3-4"}, MatchCase{"^é", "e", "none"},
                      MatchCase{"^ab", "a", "none"}, MatchCase{"(?i)^ab", "AB", "0-2"},
                      MatchCase{"^a|^b", "b", "0-1"}, MatchCase{"\\Aab|x", "zx", "1-2"},
                      MatchCase{"(?m)^ab", "x\nab", "2-4"}, MatchCase{"^", "", "0-0"}));

TEST(Regex, ReportsItsTextAndGroups) {
    auto re = Regex::compile("((?s-m)^/(?P<id>[^/]+)(x)(?<tail>.*))$");
    ASSERT_TRUE(re.ok()) << re.error();
    EXPECT_EQ(re->as_str(), "((?s-m)^/(?P<id>[^/]+)(x)(?<tail>.*))$");
    EXPECT_EQ(re->captures_len(), 5u);
    EXPECT_EQ(re->capture_names(), (std::vector<std::string>{"id", "tail"}));
    const std::vector<std::optional<std::string>> names{std::nullopt, std::nullopt, "id",
                                                        std::nullopt, "tail"};
    EXPECT_EQ(re->group_names(), names);
    EXPECT_EQ(show(re->captures("/42x/rest")), "0-9 0-9 1-3 3-4 4-9");
    EXPECT_TRUE(re->is_match("/7x"));
    EXPECT_FALSE(re->is_match("/7"));
}

TEST(Regex, CopiesShareTheCompiledProgram) {
    auto re = Regex::compile("a+");
    ASSERT_TRUE(re.ok());
    const Regex copy = re.value();
    EXPECT_EQ(copy.as_str(), "a+");
    EXPECT_EQ(show(copy.captures("baa")), "1-3");

    // Every holder counts: the program stays while any copy is left, and
    // goes (once) with the last; the sanitizers see a miss or a double free.
    auto other = Regex::compile("b");
    ASSERT_TRUE(other.ok());
    Regex assigned = other.value();
    assigned = copy;
    assigned = *&assigned;
    Regex moved = std::move(re).value();
    moved = std::move(other).value();
    EXPECT_EQ(assigned.as_str(), "a+");
    EXPECT_EQ(moved.as_str(), "b");
    {
        Regex last = assigned;
        assigned = moved;
        EXPECT_EQ(show(last.captures("xa")), "1-2");
    }
    EXPECT_EQ(copy.as_str(), "a+");
    EXPECT_EQ(assigned.as_str(), "b");
}

// A host may search one compiled expression, and copies of it, from several
// threads at once; each search must see only its own haystack.
TEST(Regex, SearchesFromSeveralThreadsAtOnce) {
    auto re = Regex::compile("((?s-m)^/user/(?P<id>[^/]+)/(?P<tab>[a-z]+))$");
    ASSERT_TRUE(re.ok());
    const Regex shared = re.value();
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const Regex own = shared;
            const std::string id(static_cast<std::size_t>(t + 1), 'x');
            const std::string path = "/user/" + id + "/posts";
            const std::string expected =
                "0-" + std::to_string(path.size()) + " 0-" + std::to_string(path.size()) + " 6-" +
                std::to_string(6 + id.size()) + " " + std::to_string(7 + id.size()) + "-" +
                std::to_string(path.size());
            for (int i = 0; i < 2000; ++i) {
                const Regex& re_used = (i % 2) ? own : shared;
                if (show(re_used.captures(path)) != expected) ++wrong[t];
                if (re_used.is_match("/user/" + id)) ++wrong[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// Each POSIX class matches exactly the ASCII characters that the C locale's
// classification gives it, and nothing beyond ASCII.
TEST(Regex, PosixClassesMatchTheirAsciiCharacters) {
    struct Class {
        const char* name;
        int (*in)(int);
    };
    const Class classes[] = {
        {"alnum", [](int c) { return std::isalnum(c); }},
        {"alpha", [](int c) { return std::isalpha(c); }},
        {"ascii", [](int) { return 1; }},
        {"blank", [](int c) { return std::isblank(c); }},
        {"cntrl", [](int c) { return std::iscntrl(c); }},
        {"digit", [](int c) { return std::isdigit(c); }},
        {"graph", [](int c) { return std::isgraph(c); }},
        {"lower", [](int c) { return std::islower(c); }},
        {"print", [](int c) { return std::isprint(c); }},
        {"punct", [](int c) { return std::ispunct(c); }},
        {"space", [](int c) { return std::isspace(c); }},
        {"upper", [](int c) { return std::isupper(c); }},
        {"word", [](int c) { return static_cast<int>(std::isalnum(c) || c == '_'); }},
        {"xdigit", [](int c) { return std::isxdigit(c); }},
    };
    for (const Class& cls : classes) {
        auto re = Regex::compile(std::string("^[[:") + cls.name + ":]]$");
        ASSERT_TRUE(re.ok()) << cls.name;
        std::string wrong;
        for (int c = 0; c < 128; ++c) {
            if (re->is_match(std::string(1, static_cast<char>(c))) != (cls.in(c) != 0))
                wrong += std::to_string(c) + " ";
        }
        EXPECT_EQ(wrong, "") << cls.name;
        EXPECT_FALSE(re->is_match("é")) << cls.name;
    }
}

TEST(Escape, BackslashesExactlyTheSpecialCharacters) {
    using tarvo::regex::escape;
    EXPECT_EQ(escape("#$&()*+-.?[\\]^{|}~"),
              "\\#\\$\\&\\(\\)\\*\\+\\-\\.\\?\\[\\\\\\]\\^\\{\\|\\}\\~");
    EXPECT_EQ(escape("/user/é:!<>\"'_ ,%@=`;"), "/user/é:!<>\"'_ ,%@=`;");
    EXPECT_EQ(escape(""), "");
    // Texts longer than any buffer the escaping works through, with escapes
    // falling on every position.
    std::string long_text;
    std::string long_escaped;
    for (int i = 0; i < 700; ++i) {
        const char c = i % 3 == 0 ? '.' : static_cast<char>('a' + i % 26);
        long_text += c;
        if (c == '.') long_escaped += '\\';
        long_escaped += c;
    }
    EXPECT_EQ(escape(long_text), long_escaped);
    EXPECT_EQ(escape(std::string(300, '*')).size(), 600u);
    // Every escaped text matches itself and only itself.
    const std::string text = "/a.b/{x}*[q]|$";
    auto re = Regex::compile("^" + escape(text) + "$");
    ASSERT_TRUE(re.ok()) << re.error();
    EXPECT_TRUE(re->is_match(text));
    EXPECT_FALSE(re->is_match("/aXb/{x}*[q]|$"));
}

}  // namespace
