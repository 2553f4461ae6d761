/*
 * Feeds argument lists to the expand, routes, regex, pattern and tokens parsers and checks the
 * fields or the exact error text that comes back. A parser's result holds either the options or a
 * message, and ok() tells which. Settings that the expand and routes parsers share, such as the
 * paths and the error format, sit in `common`, while the other parsers keep theirs directly in the
 * options.
 */
#include <gtest/gtest.h>

#include "command_line.hpp"

namespace tarvo::cli {
namespace {

using Args = std::vector<std::string>;

TEST(Options, Expand) {
    // Values come both as a separate argument and after `=`. The `--` ends the options, so
    // `--b.rs` is taken as a path.
    auto o = parse_expand_options(Args{"--out", "dir", "a.rs", "--rustfmt", "--error-format=json",
                                       "--color=never", "--", "--b.rs"});
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_EQ(o->out_dir, "dir");
    EXPECT_TRUE(o->rustfmt);
    EXPECT_EQ(o->common.error_format, ErrorFormat::Json);
    EXPECT_EQ(o->common.colour, ColourChoice::Never);
    EXPECT_EQ(o->common.paths, (Args{"a.rs", "--b.rs"}));
    // Help must win over the check for input files, since no path is given here.
    EXPECT_TRUE(parse_expand_options(Args{"--help"})->common.help);
    // A lone `-` is an operand, not an option, and `x` is used up as the value of `-o`, so it does
    // not show among the paths.
    EXPECT_EQ(parse_expand_options(Args{"-", "-o", "x"})->common.paths, Args{"-"});
    EXPECT_EQ(parse_expand_options(Args{"a.rs", "--edition", "2015"})->common.edition,
              Edition::E2015);
}

TEST(Options, Routes) {
    auto o = parse_routes_options(Args{"src", "--json", "--error-format", "human"});
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_TRUE(o->json);
    EXPECT_EQ(o->common.paths, Args{"src"});
}

TEST(Options, UsageErrors) {
    const std::pair<Args, const char*> cases[] = {
        {{}, "no input files"},
        {{"a.rs", "--bogus"}, "The following argument was not expected: --bogus"},
        {{"a.rs", "--out"}, "--out: 1 required TEXT missing"},
        {{"a.rs", "--error-format=xml"}, "unknown error format `xml` (expected human or json)"},
        {{"a.rs", "--color", "blue"},
         "unknown colour choice `blue` (expected auto, always or never)"},
        {{"a.rs", "--edition=2019"}, "unknown edition `2019` (expected 2015, 2018, 2021 or 2024)"},
        {{"a.rs", "--json"}, "The following argument was not expected: --json"},
    };
    // Texts are compared whole, so a change of wording in the parser has to be made here too.
    for (const auto& [args, message] : cases) {
        auto o = parse_expand_options(args);
        ASSERT_FALSE(o.ok());
        EXPECT_EQ(o.error(), message);
    }
    // `--out` is known to the expand parser but not to this one, just as `--json` above is refused
    // by expand.
    EXPECT_FALSE(parse_routes_options(Args{"a.rs", "--out", "x"}).ok());
}

// Everything after --match is a text, even what looks like an option.
TEST(Options, RegexMatchTakesTheRest) {
    // The first `--json` is an option and the first `--` makes `-b` a regex. `--match` is still
    // recognised after that `--`, and from there on `--json` and `--` are plain texts.
    auto o = parse_regex_options(Args{"--json", "a+", "--", "-b", "--match", "--json", "--", "x"});
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_TRUE(o->json);
    EXPECT_EQ(o->regexes, (Args{"a+", "-b"}));
    EXPECT_EQ(o->texts, (Args{"--json", "--", "x"}));
    // One `--` directly after `--match` is dropped as a separator; the second is kept as a text.
    EXPECT_EQ(parse_regex_options(Args{"a", "--match", "--", "--", "y"})->texts, (Args{"--", "y"}));
    EXPECT_EQ(parse_regex_options(Args{"a", "--match"}).error(), "--match needs a text");
    // With `--match-from` the list of texts is present but empty: the file name is not taken for a
    // text.
    EXPECT_TRUE(parse_regex_options(Args{"a", "--match-from", "t.txt"})->texts->empty());
}

// Operands reach the command as given, brackets and all.
TEST(Options, OperandsAreKeptWhole) {
    // The list mixes brackets, a control byte, commas, quotes and an empty string. None may be
    // split, unquoted or dropped, so `a,b` stays one operand.
    const Args odd{"[[:alpha:]]", "[]", "[a,b]", "\x01[x]", "a,b", "", "'q'"};
    auto p = parse_pattern_options(odd);
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_EQ(p->patterns, odd);
    auto r = parse_regex_options(odd);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->regexes, odd);
    // Values of options must keep their brackets as well as operands do.
    EXPECT_EQ(parse_expand_options(Args{"--out", "[o]", "[x].rs"})->out_dir, "[o]");
    EXPECT_EQ(parse_pattern_options(Args{"/a", "[b]", "--bogus"}).error(),
              "The following argument was not expected: --bogus");
}

TEST(Options, PatternAndTokens) {
    auto p = parse_pattern_options(Args{"--check", "--from", "-", "/a"});
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_TRUE(p->check);
    EXPECT_EQ(p->from, "-");
    EXPECT_EQ(p->patterns, Args{"/a"});
    // `--json` is accepted here, so the complaint is about the missing pattern and not about the
    // option.
    EXPECT_EQ(parse_pattern_options(Args{"--json"}).error(), "no pattern given");
    EXPECT_EQ(parse_tokens_options(Args{"a.rs", "b.rs"}).error(), "one input file only");
    EXPECT_TRUE(parse_tokens_options(Args{"-h"})->help);
}

TEST(Options, Colour) {
    EXPECT_TRUE(use_colour(ColourChoice::Always));
    EXPECT_FALSE(use_colour(ColourChoice::Never));
}

}  // namespace
}  // namespace tarvo::cli
