#include <gtest/gtest.h>

#include "expand/options.hpp"

namespace tarvo::cli {
namespace {

using Args = std::vector<std::string>;

TEST(Options, Expand) {
    auto o = parse_expand_options(Args{"--out", "dir", "a.rs", "--rustfmt", "--error-format=json",
                                       "--color=never", "--", "--b.rs"});
    ASSERT_TRUE(o.ok()) << o.error();
    EXPECT_EQ(o->out_dir, "dir");
    EXPECT_TRUE(o->rustfmt);
    EXPECT_EQ(o->common.error_format, ErrorFormat::Json);
    EXPECT_EQ(o->common.colour, ColourChoice::Never);
    EXPECT_EQ(o->common.paths, (Args{"a.rs", "--b.rs"}));
    EXPECT_TRUE(parse_expand_options(Args{"--help"})->common.help);
    EXPECT_EQ(parse_expand_options(Args{"-", "-o", "x"})->common.paths, Args{"-"});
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
        {{"a.rs", "--bogus"}, "unknown option `--bogus`"},
        {{"a.rs", "--out"}, "option `--out` needs a value"},
        {{"a.rs", "--error-format=xml"}, "unknown error format `xml` (expected human or json)"},
        {{"a.rs", "--color", "blue"}, "unknown colour choice `blue` (expected auto, always or never)"},
        {{"a.rs", "--rustfmt=yes"}, "option `--rustfmt` takes no value"},
        {{"a.rs", "--json"}, "unknown option `--json`"},
    };
    for (const auto& [args, message] : cases) {
        auto o = parse_expand_options(args);
        ASSERT_FALSE(o.ok());
        EXPECT_EQ(o.error(), message);
    }
    EXPECT_FALSE(parse_routes_options(Args{"a.rs", "--out", "x"}).ok());
}

TEST(Options, Colour) {
    EXPECT_TRUE(use_colour(ColourChoice::Always));
    EXPECT_FALSE(use_colour(ColourChoice::Never));
}

}  // namespace
}  // namespace tarvo::cli
