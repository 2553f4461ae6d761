#include "wire.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/print.hpp"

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

// The index of `input` as the core builds it, from the received bytes, which
// `bytes` keeps alive.
InputIndex index_of(const TokenStream& input, Bytes& bytes, std::size_t max_span = 1000) {
    bytes = encode(input);
    InputIndex index(max_span);
    EXPECT_TRUE(read_stream(bytes, &index).ok());
    return index;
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
    Bytes received;
    const InputIndex index = index_of(input, received);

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
    Bytes received;
    const InputIndex index = index_of(input, received);

    TokenStream out;
    out.push(syntax::Ident{"fn", true, Span{1}});          // raw now: differs
    out.push(syntax::Ident{"call_site", false, Span{0}});  // index 0 is never an input
    EXPECT_EQ(encode(out, &index), encode(out));
}

TEST(Wire, IndexIgnoresSpansBeyondItsBound) {
    const TokenStream input = sample();
    Bytes received;
    // The literal at span 300 is out of bounds.
    const InputIndex index = index_of(input, received, 100);
    TokenStream out;
    out.push(input[5]);
    out.push(input[0]);
    EXPECT_EQ(encode(out, &index), (Bytes{2, 8, 0xac, 0x02, 11, '\'', '\\', 'u', '{', '1', 'F', '6',
                                          '0', '0', '}', '\'', 9, 1}));
}

TEST(Wire, OutputTagsAreRefusedInInput) {
    for (int tag : {9, 10, 11})
        EXPECT_FALSE(read_stream(Bytes{1, static_cast<std::uint8_t>(tag), 1}).ok()) << tag;
}

TEST(Wire, TheItemGoesBackWholeOnce) {
    const TokenStream input = sample();
    Bytes received;
    InputIndex index = index_of(input, received);
    index.set_item(input);

    // The item inside a group, after a new token, then a copy of its first
    // tree: the item once as a tag, the copy as a reference.
    TokenStream inner;
    syntax::TokenBuilder(inner, Span{0}).punct(';');
    inner.append(input);
    TokenStream out;
    out.push(syntax::Group{syntax::Delimiter::Brace, inner, {}, {}, {}});
    out.push(input[0]);
    EXPECT_EQ(encode(out, &index), (Bytes{2, 1, 0, 0, 0, 2, 6, ';', 0, 10, 9, 1}));

    // Changed inside, it is no longer the item: its trees go one by one.
    TokenStream changed = input;
    changed[4].group()->stream.push(syntax::Punct{'!', Spacing::Alone, Span{0}});
    const Bytes bytes = encode(changed, &index);
    EXPECT_EQ(bytes[0], input.size());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), std::uint8_t{10}), 0);
    // Without an item there is none to hand back.
    const InputIndex plain = index_of(input, received);
    EXPECT_EQ(encode(input, &plain)[1], 9);
}

TEST(Wire, AnAnswerInPiecesKeepsItsTextsItemAndGroups) {
    const TokenStream input = sample();
    Bytes received;
    InputIndex index = index_of(input, received);
    index.set_item(input);

    codegen::Output out;
    // Texts in a row go as one.
    out.text("pub struct");
    out.text("; impl");
    out.trees().push(input[0]);  // unchanged: a reference
    out.open(Delimiter::Brace);
    out.item(input);
    // A run of call-site trees goes as text, as in any stream.
    syntax::TokenBuilder(out.trees(), Span{0}).ident("a").ident("b").ident("c").ident("d");
    out.open(Delimiter::Parenthesis);
    // More elements than a one-byte count holds: the count grows afterwards.
    for (int i = 0; i < 130; ++i)
        out.trees().push(syntax::Literal{"1", Span{0}});
    out.close();
    out.close();
    Bytes bytes;
    write_output(out, &index, bytes);

    const std::string text = "pub struct ; impl";
    Bytes expected = {3, 11, static_cast<std::uint8_t>(text.size())};
    expected.insert(expected.end(), text.begin(), text.end());
    expected.insert(expected.end(), {9,   1,   1,   0,   0,   0, 3, 10, 11, 7,    'a', ' ',
                                     'b', ' ', 'c', ' ', 'd', 0, 0, 0,  0,  0x82, 0x01});
    for (int i = 0; i < 130; ++i)
        expected.insert(expected.end(), {8, 0, 1, '1'});
    EXPECT_EQ(bytes, expected);
}

// The text that `write_stream` sends for `out`, or "" when it sends none;
// every text must be the whole stream here.
std::string text_of(const TokenStream& out) {
    Bytes bytes;
    write_stream(out, nullptr, bytes, true);
    if (bytes.size() < 3 || bytes[0] != 1 || bytes[1] != 11) return "";
    return std::string(bytes.begin() + 3, bytes.end());
}

TEST(Wire, CallSiteRunsGoAsTextThatLexesBackTheSame) {
    TokenStream path;
    syntax::TokenBuilder(path, Span{0}).path("::a::b").punct('-', Spacing::Joint).punct('>');
    TokenStream call;
    syntax::TokenBuilder(call, Span{0})
        .ident("f")
        .group(syntax::Delimiter::Parenthesis, path)
        .punct(';');
    // A space after every token but a joint mark and the last.
    EXPECT_EQ(text_of(call), "f ( :: a :: b -> ) ;");

    TokenStream mixed;
    syntax::TokenBuilder(mixed, Span{0}).ident("let").ident("mut").ident("x").punct('=');
    mixed.push(syntax::Literal{"1", Span{0}});
    syntax::TokenBuilder(mixed, Span{0}).punct(';').ident("x").ident("y").punct('.').ident("z");
    Bytes bytes;
    write_stream(mixed, nullptr, bytes, true);
    // Four trees, a literal, then five trees: text, literal, text.
    const std::string first = "let mut x =";
    const std::string second = "; x y . z";
    Bytes expected = {3, 11, static_cast<std::uint8_t>(first.size())};
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), {8, 0, 1, '1', 11, static_cast<std::uint8_t>(second.size())});
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(bytes, expected);
}

TEST(Wire, TokensThatTextWouldChangeGoAsTrees) {
    const auto run = [](auto build) {
        TokenStream s;
        syntax::TokenBuilder b(s, Span{0});
        b.ident("a").ident("b").ident("c").ident("d");
        build(s, b);
        return s;
    };
    const std::vector<TokenStream> cases = {
        // A joint mark that ends the run would lex as alone.
        run([](TokenStream&, syntax::TokenBuilder& b) { b.punct('+', Spacing::Joint); }),
        // "//" and "/*" start comments; a quote starts a character literal.
        run([](TokenStream&, syntax::TokenBuilder& b) {
            b.punct('/', Spacing::Joint).punct('/').ident("d");
        }),
        run([](TokenStream&, syntax::TokenBuilder& b) {
            b.punct('/', Spacing::Joint).punct('*').ident("d");
        }),
        run([](TokenStream&, syntax::TokenBuilder& b) {
            b.punct('\'', Spacing::Joint).ident("d");
        }),
        // Raw identifiers, `$crate` and input spans are not the call site's
        // plain tokens; a None group would lose its delimiters.
        run([](TokenStream& s, syntax::TokenBuilder&) {
            s.push(syntax::Ident{"r", true, Span{0}});
        }),
        run([](TokenStream& s, syntax::TokenBuilder&) {
            s.push(syntax::Ident{"$crate", false, Span{0}});
        }),
        run([](TokenStream& s, syntax::TokenBuilder&) {
            s.push(syntax::Ident{"d", false, Span{3}});
        }),
        run([](TokenStream&, syntax::TokenBuilder& b) {
            b.group(syntax::Delimiter::None, TokenStream{});
        }),
    };
    for (const TokenStream& s : cases) {
        // "a b c d" goes as text, the trees after it do not.
        Bytes bytes;
        write_stream(s, nullptr, bytes, true);
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes[1], 11);
        EXPECT_EQ(bytes[2], 7) << syntax::to_source(s);
        EXPECT_EQ(bytes[0], 1 + s.size() - 4) << syntax::to_source(s);
    }
    // Shorter runs, and runs that could read as a script's first line, are
    // not worth or not safe as text.
    TokenStream short_run;
    syntax::TokenBuilder(short_run, Span{0}).ident("a").punct(';');
    EXPECT_EQ(text_of(short_run), "");
    TokenStream shebang;
    syntax::TokenBuilder(shebang, Span{0})
        .punct('#', Spacing::Joint)
        .punct('!')
        .ident("a")
        .ident("b")
        .ident("c");
    Bytes bytes;
    write_stream(shebang, nullptr, bytes, true);
    EXPECT_EQ(bytes, (Bytes{2, 7, '#', 0, 11, 7, '!', ' ', 'a', ' ', 'b', ' ', 'c'}));
}

}  // namespace
}  // namespace tarvo::bridge
