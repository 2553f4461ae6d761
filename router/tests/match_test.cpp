// Matching request paths with finished definitions.
#include <gtest/gtest.h>

#include "param_name.hpp"
#include "tarvo/router/resource.hpp"

namespace tarvo::router {
namespace {

using namespace std::string_literals;

// One definition, one path and the expected outcome, which is_match and match_path must both give.
struct Case {
    std::vector<std::string> patterns;  // one pattern, or a list definition
    bool prefix;
    std::string path;
    std::optional<PathParams> params;  // nothing: no match
};

// The number of patterns picks the overload: exactly one is built as a single pattern, any other
// number as a list. A list of one therefore cannot be expressed as a Case.
ResourceDef define(const Case& c) {
    if (c.patterns.size() == 1) return ResourceDef::construct(c.patterns[0], c.prefix);
    return ResourceDef::construct(c.patterns, c.prefix);
}

class PathMatch : public ::testing::TestWithParam<Case> {};

// Checks both entry points on the same path, since they decide separately whether it matches and
// could drift apart.
TEST_P(PathMatch, CapturesParametersByName) {
    const auto def = define(GetParam());
    EXPECT_EQ(def.match_path(GetParam().path), GetParam().params);
    EXPECT_EQ(def.is_match(GetParam().path), GetParam().params.has_value());
}

// kNone expects no match, while none() expects a match that captures nothing. A bare {} in a Case
// would make an empty optional and so mean no match, which is why the second has a function
// returning PathParams.
const auto kNone = std::optional<PathParams>();
PathParams none() {
    return {};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, PathMatch, ::testing::Values(
    Case{{"/test"}, false, "/test", none()},
    Case{{"/test"}, false, "/test/", kNone},
    Case{{"/test"}, true, "/test/x", none()},
    Case{{"/test"}, true, "/test", none()},
    Case{{"/test"}, true, "/testx", kNone},
    Case{{"/user/{id}"}, false, "/user/42", PathParams{{"id", "42"}}},
    Case{{"/user/{id}"}, false, "/user/42/x", kNone},
    Case{{"/user/{id}"}, false, "/user/", kNone},
    Case{{"/user/{id}"}, false, "x/user/42", kNone},
    Case{{"/user/{id}"}, true, "/user/42/x", PathParams{{"id", "42"}}},
    Case{{"/user/{id}"}, true, "/user", kNone},
    // "$" ends the whole path even after a line break.
    Case{{"/user/{id}"}, false, "/user/4\n", PathParams{{"id", "4\n"}}},
    Case{{"/files/{tail}*"}, false, "/files/a/b", PathParams{{"tail", "a/b"}}},
    Case{{"/files/{tail}*"}, false, "/files/", PathParams{{"tail", ""}}},
    Case{{"/{a}/{b:\\d+}"}, false, "/x/12", PathParams{{"a", "x"}, {"b", "12"}}},
    Case{{"/{a}/{b:\\d+}"}, false, "/x/y", kNone},
    Case{{"/{a:(?P<d>\\d)?x}"}, false, "/x", PathParams{{"a", "x"}}},
    Case{{"/a/{x}", "/b/{y}"}, false, "/b/1", PathParams{{"y", "1"}}},
    Case{{"/a/{x}", "/b/{y}"}, false, "/c/1", kNone}),
    tarvo::testing::param_name([](const Case& c) { return c.patterns[0] + " " + c.path; }));
// clang-format on

TEST(PathMatch, EmptyListMatchesNothing) {
    // The vector type is spelled out to reach the list form; an empty string would be a pattern
    // that matches the empty path.
    const auto def = ResourceDef::construct(std::vector<std::string>{}, false);
    EXPECT_FALSE(def.is_match(""));
    EXPECT_FALSE(def.match_path("/"));
}

}  // namespace
}  // namespace tarvo::router
