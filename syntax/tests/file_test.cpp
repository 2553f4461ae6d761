// Whole files: inner attributes first, then items.
#include "tarvo/syntax/file.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"

namespace tarvo::syntax {
namespace {

using testing::Source;

// Parses whole sources as File through the Source fixture, checking how leading inner attributes
// are split from the items, that tokens_of gives back the input tokens, and what message and place
// an error carries.
TEST(File, InnerAttributesThenItems) {
    Source src("#!/usr/bin/env x\n//! docs\n#![allow(x)]\n\nuse a::b;\nfn f() {}\nmod m;");
    auto file = src.parse<File>();
    ASSERT_TRUE(file) << src.describe(file.error());
    // The shebang line adds nothing to either count: the two attributes are `//! docs` and
    // `#![allow(x)]`.
    EXPECT_EQ(file->attrs.size(), 2u);
    EXPECT_EQ(file->items.size(), 3u);
    EXPECT_EQ(tokens_of(*file), src.tokens);
}

TEST(File, EmptyAndErrors) {
    Source empty("");
    auto file = empty.parse<File>();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->items.empty());

    const std::pair<const char*, const char*> cases[] = {
        {"fn f() {}\n#![late]", "expected item @ 2:1-2:2"},
        {"struct S { a: u8 } 1", "expected item @ 1:20-1:21"},
    };
    for (const auto& [text, error] : cases) {
        Source src(text);
        auto bad = src.parse<File>();
        ASSERT_FALSE(bad) << text;
        EXPECT_EQ(src.describe(bad.error()), error) << text;
    }
}

}  // namespace
}  // namespace tarvo::syntax
