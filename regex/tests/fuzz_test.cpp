// Random short expressions from the engine's own alphabet: every one either
// compiles or is refused with a description, and every compiled one searches
// a few haystacks with consistent results. Deterministic, so a failure
// reproduces; it runs under the sanitizer build as well.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tarvo/regex/regex.hpp"

namespace {

using tarvo::regex::Regex;

// Pieces that reach every corner of the syntax, broken ones included.
const std::vector<std::string> kAlphabet = {
    "a",           "b",      "é",    "日",     "0",    "9",   "_",   " ",      "\n",   "/",
    ":",           "-",      "^",    "$",      ".",    "|",   "(",   ")",      "(?:",  "(?i)",
    "(?x)",        "(?s-m)", "(?U",  "(?P<n>", "(?<m", ">",   "[",   "]",      "[^",   "[:alpha:]",
    "[[:^word:]]", "&&",     "--",   "~~",     "?",    "*",   "+",   "??",     "{",    "}",
    "{2}",         "{0,3}",  "{2,}", ",",      "\\",   "\\d", "\\W", "\\s",    "\\b",  "\\B",
    "\\b{start}",  "\\b{",   "\\<",  "\\>",    "\\A",  "\\z", "\\x", "\\x4",   "\\x{", "\\u00E9",
    "\\U0001F600", "\\n",    "\\.",  "\\1",    "\\p",  "\\q", "#",   "{1000}", "\xff",
};

const std::vector<std::string> kHaystacks = {
    "", "a", "ab\nba", "/user/42/é", "日本 a_b-0\r\n", std::string("\xff\xfe a", 4),
};

std::string random_expression(std::mt19937& rng) {
    std::uniform_int_distribution<std::size_t> length(1, 8);
    std::uniform_int_distribution<std::size_t> piece(0, kAlphabet.size() - 1);
    std::string out;
    for (std::size_t n = length(rng); n > 0; --n)
        out += kAlphabet[piece(rng)];
    return out;
}

void check_search(const Regex& re, const std::string& haystack, const std::string& pattern) {
    const auto caps = re.captures(haystack);
    EXPECT_EQ(re.is_match(haystack), caps.has_value()) << pattern;
    if (!caps) return;
    ASSERT_EQ(caps->size(), re.captures_len()) << pattern;
    ASSERT_TRUE((*caps)[0].has_value()) << pattern;
    for (const auto& m : *caps) {
        if (!m) continue;
        EXPECT_LE(m->start, m->end) << pattern;
        EXPECT_LE(m->end, haystack.size()) << pattern;
    }
}

TEST(Fuzz, RandomExpressionsCompileAndSearchConsistently) {
    std::mt19937 rng(20240611);
    std::size_t compiled = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = random_expression(rng);
        auto re = Regex::compile(pattern);
        if (!re.ok()) {
            EXPECT_FALSE(re.error().empty()) << pattern;
            continue;
        }
        ++compiled;
        EXPECT_EQ(re->as_str(), pattern);
        EXPECT_EQ(re->group_names().size(), re->captures_len());
        for (const std::string& haystack : kHaystacks)
            check_search(re.value(), haystack, pattern);
    }
    // The alphabet is meant to produce both outcomes in quantity.
    EXPECT_GT(compiled, 2000u);
    EXPECT_LT(compiled, 18000u);
}

}  // namespace
