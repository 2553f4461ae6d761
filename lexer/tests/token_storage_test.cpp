// The storage under lexed trees: identifier and literal text kept in place
// or on the heap, and the block that holds every group's trees of a piece.
// Trees must keep value semantics whatever holds their storage: copies and
// moves that outlive the lexer and the other trees stay whole (the
// sanitizer build checks that nothing dangles).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {
namespace {

TokenStream lexed(const std::string& text) {
    SourceMap map;
    const FileId file = map.add_file("t.rs", text);
    auto tokens = lex_file(map, file);
    EXPECT_TRUE(tokens.ok()) << text;
    return tokens.ok() ? std::move(*tokens) : TokenStream{};
}

TEST(TokenText, KeepsAnyLengthAcrossCopiesAndMoves) {
    // Around the 31 bytes kept in place, and well past them.
    for (std::size_t n : {0u, 1u, 3u, 4u, 7u, 8u, 15u, 16u, 30u, 31u, 32u, 33u, 200u}) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>('a' + i % 26));
        TokenText t(s);
        EXPECT_EQ(t.size(), n);
        EXPECT_EQ(t, s);
        EXPECT_EQ(t.data()[n], '\0');
        TokenText copy = t;
        TokenText moved = std::move(t);
        EXPECT_TRUE(t.empty());  // NOLINT: a moved-from text is empty
        EXPECT_EQ(copy, s);
        EXPECT_EQ(moved, s);
        copy = moved;
        moved = TokenText("x");
        EXPECT_EQ(copy, s);
        EXPECT_EQ(moved, "x");
        EXPECT_EQ(std::string(copy), s);
        EXPECT_EQ("<" + copy + ">", "<" + s + ">");
    }
}

TEST(TokenText, ReadsLikeAString) {
    const TokenText t("r#async_trait");
    EXPECT_TRUE(t.starts_with("r#"));
    EXPECT_TRUE(t.ends_with('t'));
    EXPECT_EQ(t.substr(2), "async_trait");
    EXPECT_EQ(t[0], 'r');
    EXPECT_LT(TokenText("a"), TokenText("b"));
    EXPECT_EQ(std::string_view(t), "r#async_trait");
    const std::string s = "r#async_trait";
    EXPECT_TRUE(s == t && t == s && t == std::string_view(s));
}

TEST(TokenStorage, CopiedTreesOutliveTheLexedOnes) {
    const std::string text =
        "/// a doc comment long enough to live on the heap\n"
        "fn a_function_name_longer_than_thirty_one_bytes(x: [u8; 3]) { g(\"a literal "
        "that needs the heap too\", (1, (2, 3))); }";
    const std::string printed = to_source(lexed(text));
    std::vector<TokenTree> kept;
    TokenStream group_only;
    {
        TokenStream all = lexed(text);
        for (const TokenTree& t : all)
            kept.push_back(t);
        // A group moved out of the stream keeps its trees when the rest goes.
        group_only.push(std::move(all[all.size() - 1]));
    }
    TokenStream again;
    for (TokenTree& t : kept)
        again.push(std::move(t));
    EXPECT_EQ(to_source(again), printed);
    EXPECT_EQ(to_source(group_only), to_source(TokenStream(lexed("{ g(\"a literal that needs "
                                                                 "the heap too\", (1, (2, "
                                                                 "3))); }"))));
}

TEST(TokenStorage, LexedStreamsGrowAndShrinkLikeAnyOther) {
    TokenStream s = lexed("f(a, b) [x]");
    Group& call = *s[1].group();
    const TokenStream before = call.stream;
    // Past the room the lexer gave the group, the stream moves to storage of
    // its own; its trees stay as they were.
    for (int i = 0; i < 40; ++i)
        call.stream.push(TokenTree(Ident("c")));
    call.stream.append(before);
    EXPECT_EQ(call.stream.size(), 3u + 40u + 3u);
    EXPECT_EQ(to_source(call.stream).substr(0, 6), "a, b c");
    call.stream.trees().erase(call.stream.begin());
    EXPECT_EQ(call.stream[0].punct()->ch, ',');
    // Appending a stream to itself copies what it held before.
    TokenStream twice = before;
    twice.append(twice);
    EXPECT_EQ(to_source(twice), to_source(lexed("a, b a, b")));
    // Assigning over a lexed group frees nothing that another still uses.
    s[2] = TokenTree(Ident("y"));
    EXPECT_EQ(to_source(s).substr(0, 3), "f(,");
    EXPECT_TRUE(to_source(s).ends_with("c a, b) y")) << to_source(s);
}

TEST(TokenStorage, LexedTreesChangedDeepInsideStayWhole) {
    // Short text only, so the lexer's streams own nothing but the block and
    // go without a visit of their trees: what changes them must not be lost
    // when they go, nor anything that they still hold.
    const auto printed = [](const std::string& text) { return to_source(lexed(text)); };
    TokenStream all = lexed("m { a (b [c d] e) f } n");
    TokenStream taken;
    TokenTree kept_group = TokenTree(Punct{});
    {
        Group& outer = *all[1].group();
        Group& paren = *outer.stream[1].group();
        Group& bracket = *paren.stream[1].group();
        bracket.stream[0] = TokenTree(Ident("a_name_longer_than_thirty_one_bytes"));
        taken = std::move(bracket.stream);
        paren.stream.push(TokenTree(Ident("another_name_longer_than_thirty_one")));
        kept_group = outer.stream[1];
    }
    const TokenStream copy = all;
    all = TokenStream();
    EXPECT_EQ(to_source(taken), printed("a_name_longer_than_thirty_one_bytes d"));
    EXPECT_EQ(to_source(copy), printed("m { a (b [] e another_name_longer_than_thirty_one) f } n"));
    TokenStream group_only;
    group_only.push(std::move(kept_group));
    EXPECT_EQ(to_source(group_only), printed("(b [] e another_name_longer_than_thirty_one)"));
    // A group taken whole out of a stream that was only read so far.
    TokenStream again = lexed("x (y [z]) w");
    TokenTree inner = std::move(again[1]);
    again = lexed("q");
    TokenStream alone;
    alone.push(std::move(inner));
    EXPECT_EQ(to_source(alone), printed("(y [z])"));
}

}  // namespace
}  // namespace tarvo::syntax
