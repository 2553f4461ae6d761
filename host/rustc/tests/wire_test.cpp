#include "wire.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/lexer/build.hpp"

namespace tarvo::bridge {
namespace {

using syntax::Delimiter;
using syntax::Group;
using syntax::Spacing;

using Bytes = std::vector<std::uint8_t>;

Bytes encode(const TokenStream& s, const InputIndex* index = nullptr) {
    Bytes out;
    write_stream(s, index, out);
    return out;
}

// Every kind of tree, with distinct spans the way the Rust side numbers them.
TokenStream sample() {
    TokenStream inner;
    inner.push(syntax::Ident{"match", true, Span{5}});
    inner.push(syntax::Punct{':', Spacing::Joint, Span{6}});
    inner.push(syntax::Punct{':', Spacing::Alone, Span{7}});
    inner.push(syntax::Literal{"r#\"caf\xc3\xa9\"#", Span{8}});
    TokenStream none_group;
    none_group.push(syntax::Literal{"-1i32", Span{12}});

    TokenStream s;
    s.push(syntax::Ident{"fn", false, Span{1}});
    s.push(Group{Delimiter::Brace, inner, Span{2}, Span{3}, Span{4}});
    s.push(Group{Delimiter::None, none_group, Span{9}, Span{10}, Span{11}});
    s.push(Group{Delimiter::Parenthesis, {}, Span{13}, Span{14}, Span{15}});
    s.push(Group{Delimiter::Bracket, {}, Span{16}, Span{17}, Span{18}});
    s.push(syntax::Literal{"'\\u{1F600}'", Span{300}});  // a span index needing two bytes
    return s;
}

TEST(Wire, RoundTripKeepsEveryTokenAndSpan) {
    const TokenStream s = sample();
    auto back = read_stream(encode(s));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, s);
    EXPECT_TRUE(read_stream(encode(TokenStream{})).ok());
}

TEST(Wire, MalformedBytesAreErrorsNotCrashes) {
    const Bytes good = encode(sample());
    // Every proper prefix of a valid stream is malformed.
    for (std::size_t n = 0; n < good.size(); ++n) {
        auto r = read_stream(std::span(good.data(), n));
        EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes";
    }
    const std::vector<Bytes> cases = {
        {1, 10, 1, 0},                            // unknown tag
        {1, 9, 1},                                // a reference in an input stream
        {1, 4, 0xff, 0xff, 0xff, 0xff, 0x7f, 0},  // span wider than 32 bits
        {1, 4, 1, 0xff, 0xff, 0xff, 0xff, 0x0f},  // text length beyond the data
        {0xff, 0xff, 0xff, 0xff, 0x0f, 4, 1, 0},  // tree count beyond the data
        {0, 0},                                   // bytes left over after the stream
    };
    for (const Bytes& b : cases)
        EXPECT_FALSE(read_stream(b).ok());

    Bytes deep;
    for (std::size_t i = 0; i <= kMaxDepth + 1; ++i)
        deep.insert(deep.end(), {1, 0, 1, 0, 0});
    deep.push_back(0);
    auto r = read_stream(deep);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("nested deeper than"), std::string::npos);
}

TEST(Wire, UnchangedTreesGoBackAsReferences) {
    const TokenStream input = sample();
    InputIndex index(1000);
    index.add(input);

    // The output: a new token, the input's brace group changed inside, and
    // its None group unchanged.
    TokenStream out;
    syntax::TokenBuilder(out, Span{0}).punct('#');
    TokenTree changed = input[1];
    changed.group()->stream.push(syntax::Punct{';', Spacing::Alone, Span{0}});
    out.push(changed);
    out.push(input[2]);

    const Bytes bytes = encode(out, &index);
    // '#' spelled out, the changed group spelled out with references to its
    // four unchanged children, the None group as one reference.
    const Bytes expected = {3, 6, '#', 0, 1, 2, 3, 4, 5, 9, 5, 9, 6, 9, 7, 9, 8, 6, ';', 0, 9, 9};
    EXPECT_EQ(bytes, expected);
}

TEST(Wire, ReferencesNeedEqualityNotJustTheSpan) {
    const TokenStream input = sample();
    InputIndex index(1000);
    index.add(input);

    TokenStream out;
    out.push(syntax::Ident{"fn", true, Span{1}});          // raw now: differs
    out.push(syntax::Ident{"call_site", false, Span{0}});  // index 0 is never an input
    EXPECT_EQ(encode(out, &index), encode(out));
}

TEST(Wire, IndexIgnoresSpansBeyondItsBound) {
    const TokenStream input = sample();
    InputIndex index(100);  // the literal at span 300 is out of bounds
    index.add(input);
    TokenStream out;
    out.push(input[5]);
    out.push(input[0]);
    EXPECT_EQ(encode(out, &index), (Bytes{2, 8, 0xac, 0x02, 11, '\'', '\\', 'u', '{', '1', 'F', '6',
                                          '0', '0', '}', '\'', 9, 1}));
}

}  // namespace
}  // namespace tarvo::bridge
