// The parse buffer: cursor, peeks, errors and their places, lookahead
// messages, whole-stream entry points and the nesting limit. Streams are
// built by hand, each token at a span of its own, so a test can say exactly
// where an error landed.
#include "tarvo/syntax/parse.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "tarvo/syntax/punctuated.hpp"

namespace tarvo::syntax {
namespace {

// Drives the parse layer with small token streams and compares what it reads, and the text and
// span of its errors. Most tests fill a Tokens builder, index its stream in a TokenBuffer and read
// through a ParseStream that starts at buf.begin(). The buffer points into the stream, so the
// builder has to stay alive while the cursor is in use. Token spans count up from 1, so an error
// at 1000 can only have been placed at the call site. The later tests cover cursor positions, the
// depth limit and separated lists.
constexpr Span kCallSite{1000};

// Tokens with spans 1, 2, 3, ... in order of appearance.
class Tokens {
  public:
    Tokens& ident(std::string text) { return push(Ident{std::move(text), false, next()}); }
    // Sets the raw flag and keeps the text without its r# prefix, so raw("fn") and ident("fn")
    // differ in the flag alone.
    Tokens& raw(std::string text) { return push(Ident{std::move(text), true, next()}); }
    // Spacing matters to multi-character operators: a character joins the next one only when it is
    // Joint, so the default Alone keeps two neighbours apart.
    Tokens& punct(char ch, Spacing s = Spacing::Alone) { return push(Punct{ch, s, next()}); }
    Tokens& lit(std::string text) { return push(Literal{std::move(text), next()}); }
    // A group whose open, whole and close spans are fresh; `inner` must come
    // from child() so that its spans do not repeat.
    Tokens& group(Delimiter d, Tokens inner) {
        // Takes over the numbers the inner stream has used. With `a` at 1 and a child holding `b`
        // at 2, the counter moves from 1 to 2, and the group then gets open 3, whole 4 and close
        // 5.
        counter_ = std::max(counter_, inner.counter_);
        // Declarators are initialised from left to right, so the open span is always the lowest of
        // the three. Group takes them in another order: whole, open, close.
        Span open = next(), whole = next(), close = next();
        return push(Group{d, std::move(inner.stream_), whole, open, close});
    }
    // The child starts empty but continues the numbering. In t.ident("a").group(d, t.child()) the
    // object expression is evaluated before the arguments, so child() already sees the number
    // given to `a`.
    Tokens child() const {
        Tokens t;
        t.counter_ = counter_;
        return t;
    }
    // Returns a reference, which TokenBuffer needs: it refuses a temporary stream.
    const TokenStream& stream() const { return stream_; }

  private:
    // Increments before use, so the first token gets 1 and 0 is never handed out.
    Span next() { return Span{++counter_}; }
    Tokens& push(TokenTree t) {
        stream_.push(std::move(t));
        return *this;
    }
    TokenStream stream_;
    std::uint32_t counter_ = 0;
};

TEST(ParseStream, PeeksPunctuationWithJointSpacing) {
    Tokens t;
    t.punct(':', Spacing::Joint).punct(':').punct('-', Spacing::Joint).punct('>');
    t.punct('.', Spacing::Joint).punct('.', Spacing::Joint).punct('=');
    t.punct('<').punct('<');
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    EXPECT_TRUE(in.peek_punct("::"));
    // A shorter operator also matches at the start of a longer one: the first colon is Joint, yet
    // ":" is still found. Code that must tell `:` from `::` has to try `::` first.
    EXPECT_TRUE(in.peek_punct(":"));
    // The arrow is in the stream, but a peek without an offset looks only at the cursor, which
    // still stands on `::`.
    EXPECT_FALSE(in.peek_punct("->"));
    ASSERT_TRUE(in.parse_punct("::"));
    EXPECT_TRUE(in.peek_punct("->"));
    auto arrow = in.parse_punct("->");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->text(), "->");
    // The two colons hold spans 1 and 2, `-` holds 3 and `>` holds 4. The operator reports the
    // span of its first character.
    EXPECT_EQ(arrow->span(), Span{3});
    EXPECT_TRUE(in.peek_punct("..="));
    ASSERT_TRUE(in.parse_punct("..="));
    // `< <` written apart is not a shift.
    EXPECT_FALSE(in.peek_punct("<<"));
    // With an offset of 1 the second `<` is found as a token of its own, because the first one is
    // Alone.
    EXPECT_TRUE(in.peek_punct("<", 1));
}

TEST(ParseStream, IdentifiersAndKeywords) {
    Tokens t;
    t.ident("fn").raw("fn").ident("union").ident("_").ident("Self");
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    // peek_ident refuses strict keywords, while peek_ident_any takes them too.
    EXPECT_FALSE(in.peek_ident());
    EXPECT_TRUE(in.peek_ident_any());
    EXPECT_TRUE(in.peek_keyword("fn"));
    EXPECT_TRUE(in.peek_ident(1));  // r#fn
    // The raw flag stops r#fn from counting as the keyword, although its text is the same.
    EXPECT_FALSE(in.peek_keyword("fn", 1));
    EXPECT_TRUE(in.peek_ident(2));  // weak keyword
    // The failing parse runs on a fork, so `in` still stands on `fn` for the parse_keyword call
    // below.
    auto kw = in.fork().parse_ident();
    ASSERT_FALSE(kw);
    EXPECT_EQ(kw.error().messages()[0].text, "expected identifier, found keyword `fn`");
    EXPECT_EQ(kw.error().span(), Span{1});
    ASSERT_TRUE(in.parse_keyword("fn"));
    // These two calls consume r#fn and `union`, which leaves the cursor on `_`.
    EXPECT_TRUE(in.parse_ident());
    EXPECT_TRUE(in.parse_ident());
    auto underscore = in.fork().parse_ident();
    ASSERT_FALSE(underscore);
    EXPECT_EQ(underscore.error().messages()[0].text, "expected identifier, found `_`");
    EXPECT_TRUE(in.parse_ident_any());
    // What is left is `Self`, which parse_ident refuses like any other keyword.
    EXPECT_FALSE(in.fork().parse_ident());
}

TEST(ParseStream, EndOfInputIsPlacedAtTheClosingDelimiterOrTheCallSite) {
    Tokens t;
    t.ident("a").group(Delimiter::Parenthesis, t.child().ident("b"));
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    ASSERT_TRUE(in.parse_ident());
    auto group = in.parse_group(Delimiter::Parenthesis);
    ASSERT_TRUE(group);
    const Group& g = *t.stream()[1].group();
    EXPECT_EQ(group->delim, Delim::of(g));
    ParseStream& inside = group->content;
    ASSERT_TRUE(inside.parse_ident());
    EXPECT_TRUE(inside.is_empty());
    // At the end of a stream, error() puts "unexpected end of input, " before the message. Inside
    // a group it uses the closing delimiter, here span 5, since there is no token left to point
    // at.
    Error e = inside.error("expected `,`");
    EXPECT_EQ(e.messages()[0].text, "unexpected end of input, expected `,`");
    EXPECT_EQ(e.span(), g.span_close);

    // parse_group has already moved the outer stream past the whole group, so reading `content`
    // does not affect it.
    EXPECT_TRUE(in.is_empty());
    Error top = in.error("expected string literal");
    EXPECT_EQ(top.messages()[0].text, "unexpected end of input, expected string literal");
    EXPECT_EQ(top.messages()[0].start, kCallSite);
    EXPECT_EQ(top.messages()[0].end, kCallSite);
}

TEST(ParseStream, GroupErrorsAndTokenErrorsAtTheToken) {
    Tokens t;
    t.lit("1").group(Delimiter::Bracket, t.child());
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    auto wrong = in.parse_group(Delimiter::Brace);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().messages()[0].text, "expected curly braces");
    EXPECT_EQ(wrong.error().span(), Span{1});
    // The failed parse_group consumed nothing, so the literal is still there to be read.
    ASSERT_TRUE(in.parse_literal());
    auto p = in.parse_punct("=>");
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().messages()[0].text, "expected `=>`");
    // The literal takes span 1 and the empty group takes open 2, whole 3 and close 4, so the error
    // belongs at 3 and not at the opening bracket.
    EXPECT_EQ(p.error().span(), t.stream()[1].span());  // the whole group
}

// One row of the message table. The input is either empty or the single identifier `x`, so no
// keyword in `tried` may be `x`.
struct LookaheadCase {
    std::vector<std::string> tried;  // keywords peeked, in order
    bool at_end;
    std::string message;
};

TEST(Lookahead, Messages) {
    // The wording depends on how many different things were tried: none, one, two joined by "or",
    // or a list that starts with "one of". A repeated attempt is named once, so a, b, a gives two
    // names.
    const LookaheadCase cases[] = {
        {{}, false, "unexpected token"},
        {{}, true, "unexpected end of input"},
        {{"fn"}, false, "expected `fn`"},
        {{"fn", "struct"}, false, "expected `fn` or `struct`"},
        {{"a", "b", "c"}, false, "expected one of `a`, `b` or `c`"},
        {{"a", "b", "a"}, false, "expected `a` or `b`"},
        {{"fn"}, true, "unexpected end of input, expected `fn`"},
    };
    for (const auto& c : cases) {
        Tokens t;
        if (!c.at_end) t.ident("x");
        TokenBuffer buf(t.stream(), kCallSite);
        ParseStream in(buf.begin(), kCallSite);
        // The lookahead remembers each peek that failed, in order, and error() builds its message
        // from them.
        Lookahead look(in);
        for (const auto& kw : c.tried)
            EXPECT_FALSE(look.peek_keyword(kw));
        Error e = look.error();
        EXPECT_EQ(e.messages()[0].text, c.message);
        EXPECT_EQ(e.span(), c.at_end ? kCallSite : Span{1});
    }
}

TEST(Lookahead, NamesKindsOfTokens) {
    Tokens t;
    t.punct('#');
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    Lookahead look(in);
    // `#` matches none of these four peeks, so each adds its name to the message, in the order of
    // the calls.
    EXPECT_FALSE(look.peek_ident());
    EXPECT_FALSE(look.peek_punct("::"));
    EXPECT_FALSE(look.peek_lit_str());
    EXPECT_FALSE(look.peek_group(Delimiter::Parenthesis));
    EXPECT_EQ(look.error().messages()[0].text,
              "expected one of identifier, `::`, string literal or parentheses");
}

TEST(ParseAll, FailsOnLeftoversAtTheFirstOne) {
    Tokens t;
    t.ident("a").lit("1").ident("b");
    // Parses one identifier and then requires the end of the stream. The literal at span 2 is the
    // first leftover, so `b` at 3 is not the one reported.
    auto r = parse_all<Ident>(t.stream(), kCallSite);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().messages()[0].text, "unexpected token");
    EXPECT_EQ(r.error().span(), Span{2});

    Tokens one;
    one.ident("a");
    auto ok = parse_all<Ident>(one.stream(), kCallSite);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text, "a");
}

TEST(ParseStream, ForkAndAdvance) {
    Tokens t;
    t.ident("a").ident("b");
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    ParseStream ahead = in.fork();
    ASSERT_TRUE(ahead.parse_ident());
    EXPECT_TRUE(in.peek_keyword("a"));
    // Commits the fork: until this call, what `ahead` consumed has no effect on `in`.
    in.advance_to(ahead);
    EXPECT_TRUE(in.peek_keyword("b"));
    Cursor begin = buf.begin();
    // Only `a` lies between the start and the current position.
    EXPECT_EQ(in.tokens_since(begin).size(), 1u);
    EXPECT_EQ(in.take_rest().size(), 1u);
    EXPECT_TRUE(in.is_empty());
}

TEST(Cursor, InvisibleGroupsAreTransparentToTokenAccessors) {
    Tokens t;
    t.group(Delimiter::None, t.child().ident("pub").group(Delimiter::None, t.child().ident("x")))
        .ident("fn");
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    EXPECT_TRUE(in.peek_keyword("pub"));
    // The outer invisible group can still be asked for by its delimiter, even though the keyword
    // peek above looked through it.
    EXPECT_TRUE(in.peek_group(Delimiter::None));
    ASSERT_TRUE(in.parse_keyword("pub"));
    // `x` sits one invisible group deeper than `pub`. Once it is consumed the cursor has left both
    // groups, so the next thing to read is `fn`.
    ASSERT_TRUE(in.parse_ident());
    EXPECT_FALSE(in.is_empty());
    EXPECT_TRUE(in.parse_keyword("fn"));
    EXPECT_TRUE(in.is_empty());
}

// A buffer points into its stream; a temporary stream would dangle.
static_assert(!std::is_constructible_v<TokenBuffer, TokenStream&&, Span>);
// Shows that the assertion above fails for the temporary and not because these argument types
// never fit.
static_assert(std::is_constructible_v<TokenBuffer, const TokenStream&, Span>);

TEST(Cursor, TreesBeforeCountsTreesOfItsOwnLevel) {
    Tokens t;
    t.ident("a").group(Delimiter::Brace, t.child().ident("b").ident("c").ident("d")).ident("e");
    TokenBuffer buf(t.stream(), kCallSite);
    Cursor c = buf.begin();
    EXPECT_EQ(c.trees_before(), 0u);
    // Skips `a`, then splits at the brace group into a cursor inside it and one after it.
    auto g = c.skip().group(Delimiter::Brace);
    ASSERT_TRUE(g);
    EXPECT_EQ(g.inside.trees_before(), 0u);
    EXPECT_EQ(g.inside.skip().skip().trees_before(), 2u);
    // `a` and the group make two. The three trees within the group do not count at this level.
    EXPECT_EQ(g.rest.trees_before(), 2u);
    EXPECT_EQ(g.rest.skip().trees_before(), 3u);  // at the end
}

TEST(Cursor, LifetimeCountsAsOneTokenForPeeks) {
    Tokens t;
    t.punct('\'', Spacing::Joint).ident("a").punct(':');
    TokenBuffer buf(t.stream(), kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    EXPECT_TRUE(in.peek_lifetime());
    // Offset 1 has to step over both the quote and `a`. If they counted as two tokens, it would
    // land on `a` and the peek would fail.
    EXPECT_TRUE(in.peek_punct(":", 1));
}

// Recurses into parentheses: the nesting limit must stop it with an error.
Result<Unit, Error> parse_nested(ParseStream& in) {
    // The loop handles neighbouring groups and the recursion handles nested ones. This function
    // never calls enter(), so the limit has to come from parse_group.
    while (!in.is_empty()) {
        TARVO_TRY(GroupContent g, in.parse_group(Delimiter::Parenthesis));
        TARVO_TRY(Unit u, parse_nested(g.content));
        (void)u;
    }
    return Unit{};
}

// Builds from the inside out with a loop, so even 20000 levels need no recursion here. Depth 0
// gives an empty stream and depth 2 gives (()).
TokenStream nested_parens(int depth) {
    TokenStream s;
    for (int i = 0; i < depth; ++i) {
        TokenStream outer;
        outer.push(Group{Delimiter::Parenthesis, std::move(s), Span{7}, Span{7}, Span{7}});
        // `s` was moved from just above and must be assigned again before the next pass wraps it.
        s = std::move(outer);
    }
    return s;
}

TEST(ParseStream, NestingLimit) {
    // The limit is inclusive: exactly kMaxDepth levels parse, and one more fails.
    EXPECT_TRUE(parse_all_with(nested_parens(int(kMaxDepth)), kCallSite, parse_nested));
    auto deep = parse_all_with(nested_parens(int(kMaxDepth) + 1), kCallSite, parse_nested);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().messages()[0].text, kDepthMessage);
    // A much deeper stream still just fails (the buffer flattens without recursion).
    EXPECT_FALSE(parse_all_with(nested_parens(20000), kCallSite, parse_nested));
}

TEST(ParseStream, EnterCountsLevels) {
    // The stream needs a name because the buffer does not accept a temporary.
    TokenStream empty;
    TokenBuffer buf(empty, kCallSite);
    ParseStream in(buf.begin(), kCallSite);
    // Each guard holds one level for as long as it lives, so they are kept here to use up the
    // whole allowance.
    std::vector<DepthGuard> guards;
    for (std::uint32_t i = 0; i < kMaxDepth; ++i) {
        auto g = in.enter();
        ASSERT_TRUE(g);
        guards.push_back(std::move(g).value());
    }
    EXPECT_FALSE(in.enter());
    // Destroying one guard gives its level back, which lets the next enter() succeed.
    guards.pop_back();
    EXPECT_TRUE(in.enter());
}

TEST(Punctuated, KeepsSeparatorsAndTrailingOne) {
    Tokens t;
    t.ident("a").punct(',').ident("b").punct(',');
    auto list = parse_all_with(t.stream(), kCallSite, [](ParseStream& in) {
        return Punctuated<Ident>::parse_terminated(in);
    });
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2u);
    EXPECT_TRUE(list->trailing_sep());
    // Printing the list gives back both commas, so the trailing one is kept as a token and not
    // just as a flag.
    EXPECT_EQ(tokens_of(*list), t.stream());

    Tokens missing;
    missing.ident("a").ident("b");
    auto bad = parse_all_with(missing.stream(), kCallSite, [](ParseStream& in) {
        return Punctuated<Ident>::parse_terminated(in);
    });
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().messages()[0].text, "expected `,`");
    // After an element only a separator or the end may follow, so the error lands on `b`.
    EXPECT_EQ(bad.error().span(), Span{2});
}

}  // namespace
}  // namespace tarvo::syntax
