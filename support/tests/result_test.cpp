#include "tarvo/support/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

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

// Result holds its alternative in a union: each copy, move and assignment
// must construct and destroy exactly the alternative it holds, also when an
// assignment switches between value and error. The strings are long enough
// to live on the heap, so a missed destructor or a double one shows under
// the sanitizers.
TEST(Result, CopiesMovesAndAssignmentsAcrossStates) {
    using R = Result<std::vector<std::string>, std::string>;
    const std::string big(64, 'x');
    const R value = std::vector<std::string>{big, big};
    const R error = err(big + "!");

    struct Case {
        const R* target;
        const R* source;
    };
    for (Case c :
         {Case{&value, &error}, Case{&error, &value}, Case{&value, &value}, Case{&error, &error}}) {
        R copied = *c.target;
        copied = *c.source;
        R moved = *c.target;
        R from = *c.source;
        moved = std::move(from);
        for (const R* r : {&copied, &moved}) {
            ASSERT_EQ(r->ok(), c.source->ok());
            if (r->ok())
                EXPECT_EQ(r->value(), c.source->value());
            else
                EXPECT_EQ(r->error(), c.source->error());
        }
    }
    R self = value;
    self = *&self;
    EXPECT_EQ(self.value().size(), 2u);
}

TEST(Result, HoldsMoveOnlyValues) {
    static_assert(!std::is_copy_constructible_v<Result<std::unique_ptr<int>, std::string>>);
    Result<std::unique_ptr<int>, std::string> r = std::make_unique<int>(7);
    auto moved = std::move(r);
    EXPECT_EQ(*moved.value(), 7);
    moved = err(std::string("gone"));
    EXPECT_EQ(moved.error(), "gone");
}

}  // namespace
}  // namespace tarvo
