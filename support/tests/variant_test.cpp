#include "tarvo/support/variant.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace tarvo {
namespace {

using V = Variant<Monostate, std::string, std::vector<std::string>>;

// Variant holds its alternative in raw storage: each copy, move and
// assignment must construct and destroy exactly the alternative it holds,
// also when an assignment switches alternatives. The strings are long
// enough to live on the heap, so a missed destructor or a double one shows
// under the sanitizers.
TEST(Variant, CopiesMovesAndAssignmentsAcrossAlternatives) {
    const std::string big(64, 'x');
    const V none;
    const V text = big;
    const V list = std::vector<std::string>{big, big + "y"};
    const V* all[] = {&none, &text, &list};
    for (const V* target : all) {
        for (const V* source : all) {
            V copied = *target;
            copied = *source;
            V moved = *target;
            V from = *source;
            moved = std::move(from);
            for (const V* v : {&copied, &moved}) {
                ASSERT_EQ(v->index(), source->index());
                EXPECT_TRUE(*v == *source);
            }
            EXPECT_EQ(*target == *source, target == source);
        }
    }
    V self = list;
    self = *&self;
    EXPECT_EQ(get<std::vector<std::string>>(self).size(), 2u);
}

TEST(Variant, DefaultsToTheFirstAlternative) {
    Variant<std::string, int> v;
    EXPECT_EQ(v.index(), 0u);
    EXPECT_TRUE(holds_alternative<std::string>(v));
    EXPECT_EQ(get<std::string>(v), "");
}

TEST(Variant, AccessorsAndVisit) {
    V v = std::string("abc");
    EXPECT_EQ(get_if<std::vector<std::string>>(&v), nullptr);
    ASSERT_NE(get_if<std::string>(&v), nullptr);
    *get_if<std::string>(&v) += "d";
    const V& c = v;
    EXPECT_EQ(*get_if<std::string>(&c), "abcd");
    EXPECT_EQ(get_if<std::string>(static_cast<const V*>(nullptr)), nullptr);

    // Every call gives the same type.
    auto size_of = [](const auto& x) -> std::size_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, Monostate>)
            return 0;
        else
            return x.size();
    };
    EXPECT_EQ(visit(size_of, c), 4u);
    EXPECT_EQ(visit(size_of, V{}), 0u);
    // A visitor of a non-const variant may change the alternative held.
    visit(
        [](auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) x += "e";
        },
        v);
    EXPECT_EQ(get<std::string>(v), "abcde");
}

TEST(Variant, HoldsMoveOnlyAlternatives) {
    using M = Variant<std::unique_ptr<int>, std::string>;
    static_assert(!std::is_copy_constructible_v<M>);
    M m = std::make_unique<int>(7);
    M moved = std::move(m);
    EXPECT_EQ(*get<std::unique_ptr<int>>(moved), 7);
    moved = M(std::string("gone"));
    EXPECT_EQ(get<std::string>(moved), "gone");
}

}  // namespace
}  // namespace tarvo
