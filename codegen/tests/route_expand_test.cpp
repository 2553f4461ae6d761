// The route entries end to end on real source text: the data files under
// data/route/ hold the cases, one expected output, error list or panic
// message each.
#include <gtest/gtest.h>

#include "param_name.hpp"
#include "route_harness.hpp"
#include "tarvo/codegen/output.hpp"

namespace tarvo::codegen::test {
namespace {

void run_case(const Case& c) {
    SCOPED_TRACE(c.name);
    Call call;
    if (!prepare(call, c.name, c.source)) return;
    Expansion out = expand(call.entry, call.args, call.item, call.call_site);

    // A host that reads only the tokens gets the same tokens, errors and
    // panic, and no registrations.
    Expansion lean =
        expand(call.entry, call.args, call.item, call.call_site, Answering::TokensOnly);
    EXPECT_EQ(lean.tokens, out.tokens);
    EXPECT_EQ(lean.panic_message, out.panic_message);
    EXPECT_EQ(lean.answer.errors, out.answer.errors);
    EXPECT_TRUE(lean.answer.registrations.empty());

    // A host that takes the answer in pieces gets the same tokens once the
    // pieces are lexed, the item piece being the item exactly as received.
    Output pieces;
    Expansion split =
        expand(call.entry, call.args, call.item, call.call_site, Answering::TokensOnly, &pieces);
    EXPECT_EQ(split.panic_message, out.panic_message);
    if (split.ok()) {
        for (const Piece& p : pieces.pieces())
            if (p.kind == Piece::Kind::Item) EXPECT_EQ(pieces.trees_of(p), call.item);
        TokenStream joined = std::move(pieces).to_stream(call.call_site);
        joined.append(*split.tokens);
        EXPECT_EQ(joined, *out.tokens);
    }

    if (const auto* expected = c.section("panic")) {
        EXPECT_FALSE(out.ok());
        EXPECT_EQ(out.panic_message, *expected);
        return;
    }
    ASSERT_TRUE(out.ok()) << out.panic_message;
    const TokenStream& tokens = *out.tokens;
    if (const auto* expected = c.section("errors")) {
        EXPECT_EQ(describe_errors(call, out), *expected);
        return;
    }
    EXPECT_TRUE(out.answer.errors.empty());
    if (const auto* expected = c.section("output")) {
        EXPECT_EQ(syntax::to_compact_source(tokens), normalized(*expected))
            << "printed:\n"
            << syntax::to_source(tokens);
    }
    if (const auto* expected = c.section("skeleton")) {
        EXPECT_EQ(syntax::to_compact_source(skeleton(call, tokens)), normalized(*expected));
    }
    check_origins(call, tokens);
    check_spacing(call, tokens);
}

class RouteExpansion : public ::testing::TestWithParam<const char*> {};

TEST_P(RouteExpansion, MatchesTheDataFile) {
    auto cases = load_cases(GetParam());
    EXPECT_FALSE(cases.empty());
    for (const auto& c : cases)
        run_case(c);
}

INSTANTIATE_TEST_SUITE_P(Route, RouteExpansion,
                         ::testing::Values("success.txt", "errors.txt", "panic.txt"),
                         tarvo::testing::param_name([](const auto& file) {
                             return std::string(file);
                         }));

}  // namespace
}  // namespace tarvo::codegen::test
