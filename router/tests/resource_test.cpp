// The pattern language case by case: what each kind of piece contributes,
// the warnings, every refusal, list definitions and the segment limit.
#include <gtest/gtest.h>

#include "build_outcome.hpp"
#include "param_name.hpp"

namespace tarvo::router {
namespace {

using namespace std::string_literals;
using testing::build;

// Short forms for the tables: L makes a literal segment and P a param segment.
PatternSegment L(std::string text) {
    return PatternSegment::literal(std::move(text));
}
PatternSegment P(std::string name) {
    return PatternSegment::param(std::move(name));
}

// A pattern that must build, with everything the definition and the warnings should then show.
struct Accepted {
    std::string pattern;
    bool prefix;
    // A param is preceded by a literal even when that is empty: "{id}" gives "" and id, and
    // "/{a}{b}" has "" between its two params. No empty literal is added after a final param.
    std::vector<PatternSegment> segments;
    std::optional<std::string> regex;  // nothing for a static definition
    // These are the group names of the compiled expression, not the param segments. "{a>b}" has
    // the segment "a>b" but the group "a", because the first ">" ends a group name, and a named
    // group inside a custom expression adds its own.
    std::vector<std::string> names;
    // Numbered as in ResourceWarning: 1 for a tail in a prefix definition, 2 for a tail without a
    // name.
    std::vector<int> warnings;
};

class AcceptedPattern : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedPattern, BuildsSegmentsAndExpression) {
    const Accepted& c = GetParam();
    const auto got = build(c.pattern, c.prefix);
    // Stops here on a refusal, because the checks below dereference got.def.
    ASSERT_FALSE(got.panic) << *got.panic;
    EXPECT_EQ(got.def->segments, c.segments);
    EXPECT_EQ(testing::regex_text(*got.def), c.regex);
    // A row without an expression must be static, and a row with one must not be. This also
    // catches a plain pattern that was compiled needlessly.
    EXPECT_EQ(std::holds_alternative<PatternType::Static>(got.def->pattern_type.value), !c.regex);
    EXPECT_EQ(testing::names(*got.def), c.names);
    EXPECT_EQ(got.warnings, c.warnings);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Patterns, AcceptedPattern, ::testing::Values(
    Accepted{"", false, {L("")}, std::nullopt, {}, {}},
    Accepted{"/test", false, {L("/test")}, std::nullopt, {}, {}},
    Accepted{"/a}b", false, {L("/a}b")}, std::nullopt, {}, {}},
    Accepted{"/user/{id}", false, {L("/user/"), P("id")}, R"(((?s-m)^/user/(?P<id>[^/]+))$)", {"id"}, {}},
    Accepted{"{id}", false, {L(""), P("id")}, R"(((?s-m)^(?P<id>[^/]+))$)", {"id"}, {}},
    Accepted{"/{a}{b}", false, {L("/"), P("a"), L(""), P("b")},
             R"(((?s-m)^/(?P<a>[^/]+)(?P<b>[^/]+))$)", {"a", "b"}, {}},
    Accepted{"/{id}/info", false, {L("/"), P("id"), L("/info")}, R"(((?s-m)^/(?P<id>[^/]+)/info)$)", {"id"}, {}},
    Accepted{"/a.b/{x}", false, {L("/a.b/"), P("x")}, R"(((?s-m)^/a\.b/(?P<x>[^/]+))$)", {"x"}, {}},
    Accepted{"/files/{tail}*", false, {L("/files/"), P("tail")}, R"(((?s-m)^/files/(?P<tail>.*)))", {"tail"}, {}},
    Accepted{"/{id}*/x", false, {L("/"), P("id"), L("*/x")}, R"(((?s-m)^/(?P<id>[^/]+)\*/x)$)", {"id"}, {}},
    Accepted{"/{id}**", false, {L("/"), P("id")}, R"(((?s-m)^/(?P<id>[^/]+))$)", {"id"}, {2}},
    Accepted{"/files/*", false, {}, R"(((?s-m)^)$)", {}, {2}},
    Accepted{"*", false, {}, R"(((?s-m)^)$)", {}, {2}},
    Accepted{R"(/{id:\d+})", false, {L("/"), P("id")}, R"(((?s-m)^/(?P<id>\d+))$)", {"id"}, {}},
    Accepted{"/{name:[a-z]{2,3}}", false, {L("/"), P("name")}, R"(((?s-m)^/(?P<name>[a-z]{2,3}))$)", {"name"}, {}},
    Accepted{"/{a:b:c}", false, {L("/"), P("a")}, R"(((?s-m)^/(?P<a>b:c))$)", {"a"}, {}},
    Accepted{"/{a>b}", false, {L("/"), P("a>b")}, R"(((?s-m)^/(?P<a>b>[^/]+))$)", {"a"}, {}},
    Accepted{R"(/{id:(?P<d>\d)(x)})", false, {L("/"), P("id")}, R"(((?s-m)^/(?P<id>(?P<d>\d)(x)))$)", {"id", "d"}, {}},
    Accepted{"/é/{日}", false, {L("/é/"), P("日")}, R"(((?s-m)^/é/(?P<日>[^/]+))$)", {"日"}, {}},
    Accepted{"/test", true, {L("/test")}, std::nullopt, {}, {}},
    Accepted{"/user/{id}", true, {L("/user/"), P("id")}, R"(((?s-m)^/user/(?P<id>[^/]+))(/|$))", {"id"}, {}},
    Accepted{"/files/{tail}*", true, {L("/files/"), P("tail")}, R"(((?s-m)^/files/(?P<tail>.*)))", {"tail"}, {1}},
    Accepted{"/files/*", true, {}, R"(((?s-m)^)(/|$))", {}, {2}}),
    tarvo::testing::param_name([](const Accepted& c) { return c.pattern; }));
// clang-format on

struct Refused {
    // Built as a whole-path definition.
    std::string pattern;
    // Compared in full, so a change in the wording or in the quoted part of the pattern fails the
    // test.
    std::string message;
};

class RefusedPattern : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedPattern, PanicsWithMessage) {
    const auto got = build(GetParam().pattern, false);
    // If the pattern is accepted, got.panic is empty and differs from any message, so no separate
    // check for a refusal is needed.
    EXPECT_EQ(got.panic, GetParam().message);
}

// Makes a pattern with `count` dynamic segments and then `last`: segments(2, "/x") is
// "/{p0}/{p1}/x". The numbered names keep the segments distinct, so that a refusal comes from the
// count and not from a duplicate name.
std::string segments(int count, const std::string& last = "") {
    std::string pattern;
    for (int i = 0; i < count; ++i)
        pattern += "/{p" + std::to_string(i) + "}";
    return pattern + last;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Patterns, RefusedPattern, ::testing::Values(
    Refused{"/user/{id", R"(pattern "{id" contains malformed dynamic segment)"},
    Refused{"/{a}/{b", R"(pattern "{b" contains malformed dynamic segment)"},
    Refused{"/{a:{}/x", R"(pattern "{a:{}/x" contains malformed dynamic segment)"},
    Refused{"/{tail:.*}*", "custom regex is not supported for tail match"},
    // The scan stops at the first bad segment, before any name is compiled.
    Refused{"/{}/{b", R"(pattern "{b" contains malformed dynamic segment)"},
    Refused{"/{}", R"(Wrong path pattern: "/{}" empty capture group names are not allowed)"},
    Refused{"/{:x}", R"(Wrong path pattern: "/{:x}" empty capture group names are not allowed)"},
    Refused{"/{1}", R"(Wrong path pattern: "/{1}" invalid group name)"},
    Refused{"/{id}/{id}", R"(Wrong path pattern: "/{id}/{id}" duplicate capture group name)"},
    Refused{"/{id:(}", R"(Wrong path pattern: "/{id:(}" found open group without closing ')')"},
    Refused{segments(17), "Only 16 dynamic segments are allowed, provided: 17"},
    Refused{segments(16, "/{tail}*"), "Only 16 dynamic segments are allowed, provided: 17"},
    // The count is checked before the bad name reaches the engine.
    Refused{segments(16, "/{}"), "Only 16 dynamic segments are allowed, provided: 17"}),
    tarvo::testing::param_name([](const Refused& c) { return c.pattern; }));
// clang-format on

// The check skips the engine only where the engine's answer is known; at
// every edge of that it must still give construction's verdict, message and
// warnings.
TEST(Check, AgreesWithConstruction) {
    // Literal text much longer than the other patterns, used once behind a plain param and once in
    // front of a custom expression that the engine refuses.
    const std::string long_text(5000, 'a');
    // Names that are empty, repeated, not ASCII, or that hold a digit first, a blank or
    // punctuation, next to custom expressions and the segment limit. Each either stays within what
    // accepted_as_built covers or falls just outside it, so a new shortcut in the check needs its
    // edge cases added here.
    const std::vector<std::string> patterns = {"/users",
                                               "/{id}",
                                               "/{id}/{tail}*",
                                               "/{a.b[0]}",
                                               "/{_x}",
                                               "/{id}/{id}",
                                               "/{1}",
                                               "/{}",
                                               "/{:x}",
                                               "/{id:[^/]+}",
                                               "/{id:\\d+}",
                                               "/{id:(}",
                                               "/{t}*/x",
                                               "/x*",
                                               "/{caf\xc3\xa9}",
                                               "/caf\xc3\xa9/{id}",
                                               "/{i d}",
                                               "/{id}" + long_text,
                                               "/{id}/" + long_text + "{x:(}",
                                               segments(16),
                                               segments(17),
                                               segments(16, "/{}")};
    for (const auto& pattern : patterns) {
        // The closing part of the expression and the tail warning both depend on the prefix flag,
        // so each pattern is tried both ways.
        for (const bool prefix : {false, true}) {
            std::vector<ResourceWarning> built_warnings;
            const auto built = ResourceDef::try_construct(pattern, prefix, built_warnings);
            std::vector<ResourceWarning> checked_warnings;
            const auto checked = ResourceDef::check(pattern, prefix, checked_warnings);
            // The verdicts must agree before the messages are compared, since error() is meant
            // only for a failed result and the next line looks at just one of the two.
            ASSERT_EQ(checked.ok(), built.ok()) << pattern;
            if (!built.ok()) EXPECT_EQ(checked.error(), built.error()) << pattern;
            // Compared for refused patterns as well, because warnings met before a refusal are
            // kept.
            EXPECT_EQ(checked_warnings, built_warnings) << pattern;
        }
    }
}

// The last accepted count; the refused table has 17.
TEST(SegmentLimit, SixteenDynamicSegmentsAreAccepted) {
    const auto got = build(segments(16), false);
    ASSERT_FALSE(got.panic) << *got.panic;
    EXPECT_EQ(testing::names(*got.def).size(), 16u);
    // A tail counts like any other dynamic segment: 15 params and a tail make 16.
    EXPECT_FALSE(build(segments(15, "/{tail}*"), false).panic);
}

// The pattern has 17 params and ends in a tail without a name. The refusal must not swallow the
// warning, so the tail has to be read before the segments are counted.
TEST(SegmentLimit, CountIsCheckedAfterTheWarnings) {
    const auto got = build(segments(17, "/x*"), true);
    EXPECT_EQ(got.panic, "Only 16 dynamic segments are allowed, provided: 17");
    // Only 2 although this is a prefix definition: a nameless tail earns its own warning and not
    // the one about tails in prefixes.
    EXPECT_EQ(got.warnings, std::vector<int>{2});
}

TEST(Warnings, GoToTheFacadeWithTargetAndLevel) {
    // Holds strings of its own, so the records can be compared after the logging calls have
    // returned.
    std::vector<std::tuple<log::Level, std::string, std::string>> records;
    // Must be in place before the definitions are built, since their warnings are logged during
    // construction.
    log::ScopedSink sink([&](const log::Record& r) {
        records.emplace_back(r.level, std::string(r.target), std::string(r.message));
    });
    (void)ResourceDef::construct("/{tail}*"s, true);
    (void)ResourceDef::make("/x/*");
    // Each definition earns exactly one warning, in the order they were built. The size is
    // asserted first because the checks below index the vector.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], std::make_tuple(log::Level::Warn, "tarvo_router::resource"s,
                                          std::string(testing::kPrefixTailWarning)));
    EXPECT_EQ(records[1], std::make_tuple(log::Level::Warn, "tarvo_router::resource"s,
                                          std::string(testing::kUnnamedTailWarning)));
}

// The pattern is kept as it was written, and make gives a whole-path definition while construct
// takes the prefix flag from its caller.
TEST(Construct, FillsTheFixedFields) {
    const auto def = ResourceDef::make("/user/{id}");
    EXPECT_EQ(def.id, 0);
    EXPECT_FALSE(def.name);
    EXPECT_FALSE(def.is_prefix);
    EXPECT_EQ(def.patterns, Patterns{Patterns::Single{"/user/{id}"}});
    EXPECT_TRUE(ResourceDef::construct("/a"s, true).is_prefix);
}

// Lists depend on this: a member without params still needs an expression to take its place in the
// set.
TEST(Parse, ForceDynamicCompilesStaticText) {
    // The last argument forces the expression; without it "/test" would be static and have nothing
    // to compile.
    auto [type, segs] = ResourceDef::parse("/test", false, true);
    const auto* dynamic = std::get_if<PatternType::Dynamic>(&type.value);
    ASSERT_TRUE(dynamic);
    EXPECT_EQ(dynamic->regex.as_str(), "((?s-m)^/test)$");
    // Forcing changes only the type, and the segments are the same as for a static definition.
    EXPECT_EQ(segs, std::vector{L("/test")});
}

TEST(ParseParam, ReadsNestedBracesAndTails) {
    // The first "}" closes the "{3}" inside the custom expression, so the segment ends at the
    // brace that balances the opening one, and "/x" is left over.
    auto [segment, expression, rest, tail] = ResourceDef::parse_param("{id:[0-9]{3}}/x");
    EXPECT_EQ(segment, P("id"));
    EXPECT_EQ(expression, "(?P<id>[0-9]{3})");
    EXPECT_EQ(rest, "/x");
    EXPECT_FALSE(tail);

    // At the end of the pattern the "*" belongs to the segment: it is consumed, and the expression
    // takes slashes too.
    const auto t = ResourceDef::parse_param("{tail}*");
    EXPECT_EQ(t.expression, "(?P<tail>.*)");
    EXPECT_EQ(t.rest, "");
    EXPECT_TRUE(t.tail);

    // "*" followed by more text is no tail: the "*" stays in the rest.
    EXPECT_EQ(ResourceDef::parse_param("{id}*/x").rest, "*/x");
}

// An empty list is accepted and becomes a set with no members, not a static definition; such a
// definition matches no path.
TEST(ListDefinition, EmptyListHasAnEmptySet) {
    const auto got = build(std::vector<std::string>{}, false);
    ASSERT_FALSE(got.panic);
    const auto* set = std::get_if<PatternType::DynamicSet>(&got.def->pattern_type.value);
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->set.is_empty());
    EXPECT_TRUE(set->entries.empty());
    EXPECT_TRUE(got.def->segments.empty());
}

// The list becomes a set plus one entry per pattern, both in list order. match_path relies on this
// when it uses the index found by the set to pick an entry.
TEST(ListDefinition, CompilesEveryPatternAndKeepsTheFirstSegments) {
    const std::vector<std::string> paths{"/a/{x}", "/b/{y}", "/test"};
    const auto got = build(paths, false);
    ASSERT_FALSE(got.panic) << *got.panic;
    const auto& set = std::get<PatternType::DynamicSet>(got.def->pattern_type.value);
    // "/test" has no params but is compiled all the same, and therefore has an empty list of
    // names.
    const std::vector<std::string> texts{R"(((?s-m)^/a/(?P<x>[^/]+))$)",
                                         R"(((?s-m)^/b/(?P<y>[^/]+))$)", "((?s-m)^/test)$"};
    // Both sizes are asserted before the loop indexes the set and the entries.
    ASSERT_EQ(set.set.size(), 3u);
    ASSERT_EQ(set.entries.size(), 3u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(set.set.regexes()[i].as_str(), texts[i]);
        EXPECT_EQ(set.entries[i].regex.as_str(), texts[i]);
    }
    EXPECT_EQ(set.entries[1].names, std::vector<std::string>{"y"});
    EXPECT_TRUE(set.entries[2].names.empty());
    // The segments come from the first pattern alone, while the patterns field keeps the whole
    // list.
    EXPECT_EQ(got.def->segments, (std::vector{L("/a/"), P("x")}));
    EXPECT_EQ(got.def->patterns, Patterns{Patterns::List{paths}});
}

TEST(ListDefinition, KeepsTheFirstSegmentsEvenWhenEmpty) {
    const auto got = build(std::vector<std::string>{"/*", "/b/{y}"}, false);
    ASSERT_FALSE(got.panic) << *got.panic;
    EXPECT_TRUE(got.def->segments.empty());
    EXPECT_EQ(got.warnings, std::vector<int>{2});
}

// One malformed member refuses the whole list, even after a good one. The message quotes the text
// from the bad segment on, here just "{".
TEST(ListDefinition, RefusesABadMember) {
    EXPECT_EQ(build(std::vector<std::string>{"/a", "/{"}, false).panic,
              R"(pattern "{" contains malformed dynamic segment)");
}

TEST(RegexSet, ReportsTheFirstRefusedText) {
    // Both "(" and "[" are malformed; the error must be that of the earlier one.
    auto set = RegexSet::make({"a", "(", "["});
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error(), "found open group without closing ')'");
    auto good = RegexSet::make({"a", "b"});
    ASSERT_TRUE(good.ok());
    // The set searches anywhere in the text, so "b" is found inside "xb" and its index is 1.
    // Definitions are tied to the start of a path only by the "^" in their own expressions.
    EXPECT_EQ(good->first_match("xb"), 1u);
    EXPECT_FALSE(good->is_match("c"));
    EXPECT_TRUE(RegexSet::empty().is_empty());
}

}  // namespace
}  // namespace tarvo::router
