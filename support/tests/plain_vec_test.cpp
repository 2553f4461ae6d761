#include "tarvo/support/plain_vec.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvo {
namespace {

struct Pair {
    std::uint32_t a;
    std::uint32_t b;
};

std::uint64_t sum(const PlainVec<Pair>& v) {
    std::uint64_t s = 0;
    for (const Pair& p : v)
        s += p.a * 1000 + p.b;
    return s;
}

// Pushing an element of the array itself must read it before the growth
// moves the storage (the engine appends copies of its own ranges).
TEST(PlainVec, PushOfOwnElementSurvivesGrowth) {
    PlainVec<Pair> v;
    v.push_back({1, 2});
    for (int i = 0; i < 100; ++i) {
        v.push_back(v[static_cast<std::size_t>(i)]);
        EXPECT_EQ(v.back().a, 1u);
        EXPECT_EQ(v.back().b, 2u);
    }
    EXPECT_EQ(v.size(), 101u);
}

TEST(PlainVec, CopiesMovesAndResizes) {
    PlainVec<Pair> v;
    for (std::uint32_t i = 0; i < 37; ++i)
        v.push_back({i, i + 1});
    PlainVec<Pair> copy = v;
    EXPECT_EQ(sum(copy), sum(v));
    copy[0].a = 99;
    EXPECT_EQ(v[0].a, 0u);  // a copy owns its own storage

    PlainVec<Pair> moved = static_cast<PlainVec<Pair>&&>(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved.size(), 37u);
    moved = v;  // assignment over a filled array
    EXPECT_EQ(sum(moved), sum(v));

    moved.truncate(3);
    moved.resize(5);  // new elements are zero
    EXPECT_EQ(moved[4].a, 0u);
    EXPECT_EQ(moved[2].a, 2u);
    moved.append(v.begin() + 10, v.begin() + 12);
    ASSERT_EQ(moved.size(), 7u);
    EXPECT_EQ(moved[6].a, 11u);
    moved.assign(4, Pair{7, 7});
    EXPECT_EQ(sum(moved), 4u * 7007u);
    moved.clear();
    EXPECT_TRUE(moved.empty());

    const PlainVec<Pair> empty_copy = PlainVec<Pair>();
    EXPECT_EQ(PlainVec<Pair>(empty_copy).size(), 0u);
}

}  // namespace
}  // namespace tarvo
