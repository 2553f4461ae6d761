#include "tarvo/support/result.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tarvo {
namespace {

Result<int, std::string> half(int x) {
    if (x % 2 != 0) return err(std::string("odd"));
    return x / 2;
}

Result<int, std::string> quarter(int x) {
    TARVO_TRY(int h, half(x));
    TARVO_TRY(int q, half(h));
    return q;
}

TEST(Result, ValueAndErrorWithSameTypes) {
    Result<std::string, std::string> v = std::string("v");
    Result<std::string, std::string> e = err(std::string("e"));
    EXPECT_TRUE(v.ok());
    EXPECT_EQ(v.value(), "v");
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.error(), "e");
}

TEST(Result, TryStopsAtFirstError) {
    EXPECT_EQ(quarter(8).value(), 2);
    EXPECT_EQ(quarter(6).error(), "odd");
    EXPECT_EQ(quarter(3).error(), "odd");
}

}  // namespace
}  // namespace tarvo
