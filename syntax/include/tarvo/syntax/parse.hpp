// The parse buffer: ParseStream, Lookahead and the whole-stream entry points.
//
// How to write a syntax node
// ==========================
//
// A node is a plain struct with
//
//     static Result<Node, Error> parse(ParseStream& input);
//     void to_tokens(TokenStream& out) const;
//
// and fields that keep the tokens it was parsed from: keywords as `Ident`,
// punctuation as `PunctSeq` (one to three marks with their spacing and
// spans), literals as `Literal`, groups as a `Delim` (the delimiter and its
// three spans) next to the nodes parsed from the inside, and runs of tokens
// that nobody looks into as a `TokenStream`. Below the item level the
// grammar recognizes without nodes (grammar.hpp); a node keeps the token run
// of such a part.
// to_tokens prints the fields in source order (to_tokens.hpp), so printing
// an unchanged node gives exactly its input tokens, spans and spacing
// included; a field that the code replaces prints its new tokens and every
// other token stays as it was.
//
// Parsing: `parse` reads from the front of `input` and leaves the stream
// after the node. It peeks before it commits (peek_* and Lookahead), parses
// tokens with the parse_* helpers and sub-nodes with input.parse<T>() (or
// the sub-node's own function), and on failure returns the error of the
// first thing that failed, unchanged: one parse, one error, no recovery.
// Errors are made with input.error("expected ...") at the current token;
// at the end of a group or stream that gives "unexpected end of input,
// expected ...", placed at the group's closing delimiter, or at the end
// span of the whole stream (the call-site span for parse_all, the literal
// for parse_str). Errors about a node already parsed use Error::at(span) or
// Error::spanned(tokens_of(node), ...).
//
// Groups: input.parse_group(Delimiter::Brace) gives the group's Delim and a
// ParseStream over its inside; parse the inside from that stream and call
// inside.expect_end() when nothing may follow ("unexpected token"). A group
// stream is one level deeper than its parent; ParseStream::enter() counts a
// level of recursion that does not go through a group (a prefix operator,
// `return return x`, a reference type, `<` of generic arguments), and only
// when what follows is not a group, which counts itself: depth is what the
// user nested, one level per delimiter or per undelimited construct. Past
// kMaxDepth levels parsing fails instead of recursing.
//
// Trees: with a SyntaxNodes attached (syntax_node.hpp, tree.hpp), the grammar records one
// node per construct: `auto m = input.mark();` before it, then
// `input.finish(NodeKind::X, m)` after it; a failed speculation undoes what
// it recorded with `input.rewind(m)`. Without one these cost a null test.
//
// Speculation: `auto ahead = input.fork();` gives an independent copy;
// parse on the copy, and on success `input.advance_to(ahead)`. Forks are
// cheap: a ParseStream is a cursor, the call-site span and a depth.
//
// A worked example, `key = "value"`:
//
//     struct KeyValue {
//         Ident key;
//         PunctSeq eq;
//         Literal value;
//
//         static Result<KeyValue, Error> parse(ParseStream& input) {
//             TARVO_TRY(Ident key, input.parse_ident());
//             TARVO_TRY(PunctSeq eq, input.parse_punct("="));
//             if (!input.peek_lit_str()) return err(input.error("expected string literal"));
//             TARVO_TRY(Literal value, input.parse_literal());
//             return KeyValue{std::move(key), eq, std::move(value)};
//         }
//         void to_tokens(TokenStream& out) const {
//             syntax::to_tokens(key, out);
//             syntax::to_tokens(eq, out);
//             syntax::to_tokens(value, out);
//         }
//     };
//
//     auto kv = parse_all<KeyValue>(tokens, call_site);  // fails on leftovers
//
// Choosing between alternatives with a Lookahead builds the "expected"
// message from what was tried:
//
//     Lookahead look(input);
//     if (look.peek_keyword("fn")) return parse_fn(input);
//     if (look.peek_keyword("struct")) return parse_struct(input);
//     return err(look.error());   // "expected `fn` or `struct`"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarvo/lexer/literal.hpp"
#include "tarvo/support/result.hpp"
#include "tarvo/syntax/cursor.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/syntax_node.hpp"
#include "tarvo/tokens/to_tokens.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// Nesting levels (delimited groups parsed into, plus ParseStream::enter()
// levels of undelimited constructs) beyond which parsing fails with
// kDepthMessage instead of recursing further. Half as much again as the
// lexer's limit on nested groups (256), so that any group nesting the lexer
// accepts leaves room for undelimited constructs between the groups. The
// deepest path costs about 1.5 KB of stack per level optimized and 12 KB in
// an unoptimized sanitizer build, so this depth stays far below an ordinary
// 8 MB thread stack.
inline constexpr std::uint32_t kMaxDepth = 384;
inline constexpr std::string_view kDepthMessage =
    "nesting limit reached: more than 384 nested delimiters or expressions";

// Strict and reserved keywords of the 2021 edition: no identifier may be one
// unless written raw. `_` is not an identifier either.
bool is_keyword(std::string_view text) noexcept;

class ParseStream;
struct GroupContent;

// What a recognizer of the grammar (grammar.hpp) gives: whether it accepted
// what it read. The error of a failure stays with the parse
// (ParseStream::fail, ParseStream::take_error), so a Check is a flag in a
// register: handing a failure up a level is a test and a return, where a
// Result would move an error through every level, and inline code for that
// would be compiled at each of the grammar's calls. TARVO_TRY_UNIT hands a
// failed Check up unchanged.
class [[nodiscard]] Check {
  public:
    Check(Unit) : ok_(true) {}
    static Check failed() { return Check(false); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    Check take_err() && { return *this; }

  private:
    explicit Check(bool ok) : ok_(ok) {}
    bool ok_;
};

// A recognizer of the grammar (grammar.hpp), e.g. grammar::expr.
using Recognizer = Check (*)(ParseStream&);

// Counts one level of recursion while alive (ParseStream::enter()).
class DepthGuard {
  public:
    DepthGuard() : depth_(nullptr) {}
    explicit DepthGuard(std::uint16_t* depth) : depth_(depth) {
        if (depth_) ++*depth_;
    }
    DepthGuard(DepthGuard&& other) noexcept : depth_(std::exchange(other.depth_, nullptr)) {}
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    DepthGuard& operator=(DepthGuard&&) = delete;
    ~DepthGuard() {
        if (depth_) --*depth_;
    }

  private:
    friend class ParseStream;
    std::uint16_t* depth_;
};

class ParseStream {
  public:
    ParseStream() = default;
    ParseStream(Cursor cursor, Span call_site, std::uint32_t depth = 0, SyntaxNodes* tree = nullptr)
        : cursor_(cursor),
          call_site_(call_site),
          depth_(static_cast<std::uint16_t>(depth)),
          tree_(tree) {}

    Cursor cursor() const { return cursor_; }
    void set_cursor(Cursor c) { cursor_ = c; }
    // The span of the macro call being expanded.
    Span call_site() const { return call_site_; }
    std::uint32_t depth() const { return depth_; }

    // Items delimited, not checked: a function's signature is read only
    // for its name, an attribute's `= value` is taken as its tokens, and
    // the bodies of functions and impl blocks are skipped (ItemFn::stmts and
    // ItemImpl::items stay empty; the item's range covers them). For a reader that wants the items
    // of tokens, and their attributes, that the compiler checks after it (a macro's output). Group
    // streams parsed from this one inherit it.
    void skip_bodies() { skip_bodies_ = true; }
    bool skips_bodies() const { return skip_bodies_; }

    bool is_empty() const { return cursor_.eof(); }
    // The span of the current token, or the end position (see Cursor::span).
    Span span() const { return cursor_.span(); }

    // An error at the current token; at the end, the message gets the prefix
    // "unexpected end of input, " and the end position.
    [[gnu::cold]] Error error(std::string_view message) const;
    // "unexpected token" here unless at the end.
    Result<Unit, Error> expect_end() const;
    // parse_ident() and parse_keyword() for a caller that keeps nothing: the
    // same errors, the token stepped over, no identifier copied.
    Result<Unit, Error> expect_ident();
    Result<Unit, Error> expect_keyword(std::string_view keyword);

    // Speculative parsing: parse on a fork, then advance to it.
    ParseStream fork() const { return *this; }
    void advance_to(const ParseStream& fork) { cursor_ = fork.cursor_; }

    // Peeks at the token `n` tokens ahead (a lifetime counts as one token).
    bool peek_ident(std::size_t n = 0) const noexcept;      // an identifier that is no keyword
    bool peek_ident_any(std::size_t n = 0) const noexcept;  // any identifier, keywords too
    bool peek_keyword(std::string_view keyword, std::size_t n = 0) const noexcept;
    // Punctuation: every mark but the last must be joint to the next. A
    // shorter sequence matches the start of a longer one (":" matches the
    // first mark of "::"), so check longer sequences first.
    bool peek_punct(std::string_view marks, std::size_t n = 0) const noexcept;
    // One mark: the grammar's most common question, in one register.
    bool peek_punct(char mark, std::size_t n = 0) const noexcept;
    bool peek_lit(std::size_t n = 0) const noexcept;
    bool peek_lit(LiteralKind kind, std::size_t n = 0) const noexcept;
    bool peek_lit_str(std::size_t n = 0) const noexcept;
    bool peek_lifetime(std::size_t n = 0) const noexcept;
    bool peek_group(Delimiter delimiter, std::size_t n = 0) const noexcept;

    // Parses a token, or fails at the current token.
    Result<Ident, Error> parse_ident();                            // "expected identifier"
    Result<Unit, Error> parse_ident_into(Ident& out);              // the same, into `out`
    Result<Ident, Error> parse_ident_any();                        // "expected identifier"
    Result<Ident, Error> parse_keyword(std::string_view keyword);  // "expected `kw`"
    Result<PunctSeq, Error> parse_punct(std::string_view marks);   // "expected `marks`"
    Result<Literal, Error> parse_literal();                        // "expected literal"
    Result<TokenTree, Error> parse_token_tree();                   // "expected token"
    // "expected parentheses" / "expected curly braces" / "expected square brackets".
    Result<GroupContent, Error> parse_group(Delimiter delimiter);

    // Consumes the token if it is there.
    std::optional<Ident> eat_keyword(std::string_view keyword);
    std::optional<PunctSeq> eat_punct(std::string_view marks);
    // Steps over the token here when it is what is named, else does nothing:
    // the parse_ and eat_ calls above with their result dropped, for the
    // grammar, which has peeked already and keeps nothing.
    // The keyword and punctuation forms say whether the token was there.
    void skip_ident();  // any identifier, keywords too
    bool skip_keyword(std::string_view keyword);
    bool skip_punct(std::string_view marks);
    bool skip_punct(char mark);

    // Takes the identifier here (keywords too) into `out`, after a peek has
    // found one; nothing happens when there is none. Filling a node's field
    // in place costs less code than moving a parsed Result into it.
    void take_ident(Ident& out);
    void take_ident(std::optional<Ident>& out);

    // Parses a node with its static `parse`; Ident, Literal and TokenTree
    // parse as the token helpers above.
    template <typename T>
    Result<T, Error> parse();

    // Every tree that is left, as they are; the stream is at its end after.
    TokenStream take_rest();
    // The tree here (a group whole), copied onto `out`; nothing at the end.
    void take_tree(TokenStream& out);
    // The trees from `begin` (an earlier cursor of this walk) to here.
    TokenStream tokens_since(Cursor begin) const;

    // Counts a level of recursion, or fails with kDepthMessage; counts
    // nothing when a group follows (the group is the level).
    Result<DepthGuard, Error> enter();

    // The same for the grammar's recognizers: a Check, the error kept by the
    // parse (take_error) when it fails.
    [[gnu::cold]] Check fail(std::string_view message) const;  // error(message)
    [[gnu::cold]] Check fail(Error error) const;
    // The same with the error at `span`, whether or not the stream is at its end.
    [[gnu::cold]] Check fail_at(Span span, std::string_view message) const;
    // The error of the last failure on this parse, moved out.
    Error take_error() const;
    Check check_end() const;
    Check check_ident();
    Check check_keyword(std::string_view keyword);
    Check check_group(Delimiter delimiter, GroupContent& out);
    // `guard` counts the level while it lives.
    Check check_enter(DepthGuard& guard);

    // Tree recording (see above); forks and group streams share the tree.
    void attach(SyntaxNodes* tree) { tree_ = tree; }
    bool recording() const { return tree_ != nullptr; }
    TreeMark mark() const { return {tree_ ? tree_->size() : 0u, cursor_.index()}; }
    void finish(NodeKind kind, TreeMark m) {
        if (tree_) record(kind, m);
    }
    void rewind(TreeMark m) {
        if (tree_) tree_->truncate(m.nodes);
    }

  private:
    Cursor nth(std::size_t n) const noexcept;
    // finish() with a tree attached: out of line, as only tests and tools
    // attach one.
    void record(NodeKind kind, TreeMark m);

    Cursor cursor_;
    Span call_site_;
    std::uint16_t depth_ = 0;  // at most kMaxDepth
    bool skip_bodies_ = false;
    SyntaxNodes* tree_ = nullptr;
};

// The inside of a group: its delimiters and a stream over its trees.
struct GroupContent {
    Delim delim;
    ParseStream content;
};

// Builds "expected ..." messages out of what was peeked:
// "expected `fn`", "expected identifier or `::`",
// "expected one of `a`, `b` or `c`"; with the end-of-input prefix at the end.
class Lookahead {
  public:
    explicit Lookahead(const ParseStream& input) : input_(input) {}

    bool peek_ident() { return note(input_.peek_ident(), "identifier"); }
    bool peek_keyword(std::string_view kw);
    bool peek_punct(std::string_view marks);
    bool peek_lit() { return note(input_.peek_lit(), "literal"); }
    bool peek_lit_str() { return note(input_.peek_lit_str(), "string literal"); }
    bool peek_lifetime() { return note(input_.peek_lifetime(), "lifetime"); }
    bool peek_group(Delimiter delimiter);
    // Any other test, under the name it should have in the message.
    bool peek(bool matched, std::string_view what) { return note(matched, what); }

    [[gnu::cold]] Error error() const;

  private:
    bool note(bool matched, std::string_view what);

    const ParseStream& input_;
    // What was tried, each name ended by a NUL: one string rather than a
    // list type in every unit that includes the parser.
    std::string expected_;
};

// "parentheses", "curly braces", "square brackets", "invisible group".
std::string_view delimiter_name(Delimiter d);

template <typename T>
Result<T, Error> ParseStream::parse() {
    if constexpr (std::is_same_v<T, Ident>) {
        return parse_ident();
    } else if constexpr (std::is_same_v<T, Literal>) {
        return parse_literal();
    } else if constexpr (std::is_same_v<T, TokenTree>) {
        return parse_token_tree();
    } else {
        return T::parse(*this);
    }
}

// Runs `parser` over a whole stream; tokens left after it fail with
// "unexpected token" at the first of them. An error at the end of the stream
// is placed at `end_span`.
template <typename F>
auto parse_all_with(const TokenStream& stream, Span call_site, F&& parser, Span end_span)
    -> decltype(parser(std::declval<ParseStream&>())) {
    TokenBuffer buffer(stream, end_span);
    ParseStream input(buffer.begin(), call_site);
    auto result = parser(input);
    if (!result) return result;
    if (auto end = input.expect_end(); !end) return std::move(end).take_err();
    return result;
}

template <typename F>
auto parse_all_with(const TokenStream& stream, Span call_site, F&& parser)
    -> decltype(parser(std::declval<ParseStream&>())) {
    return parse_all_with(stream, call_site, std::forward<F>(parser), call_site);
}

// Runs a recognizer over a whole stream, as parse_all_with does a parser.
Result<Unit, Error> recognize_all(const TokenStream& stream, Span call_site, Recognizer recognize,
                                  Span end_span);
inline Result<Unit, Error> recognize_all(const TokenStream& stream, Span call_site,
                                         Recognizer recognize) {
    return recognize_all(stream, call_site, recognize, call_site);
}

template <typename T>
Result<T, Error> parse_all(const TokenStream& stream, Span call_site) {
    return parse_all_with(stream, call_site,
                          [](ParseStream& in) { return in.template parse<T>(); });
}

// The tokens of a string literal's value, every one at the literal's span.
// Fails with "expected string literal" for another literal, "unexpected
// suffix `SUF` on string literal" at the literal for a suffixed one, and
// "cannot parse string into token stream" at `call_site` when the value
// does not lex.
Result<TokenStream, Error> string_tokens(const Literal& lit, Span call_site);

// Parses a string literal's value as a whole stream (see string_tokens);
// errors inside it, leftovers and the end of input are all at the literal.
template <typename F>
auto parse_str_with(const Literal& lit, Span call_site, F&& parser)
    -> decltype(parser(std::declval<ParseStream&>())) {
    auto tokens = string_tokens(lit, call_site);
    if (!tokens) return std::move(tokens).take_err();
    return parse_all_with(tokens.value(), call_site, std::forward<F>(parser), lit.span);
}

template <typename T>
Result<T, Error> parse_str(const Literal& lit, Span call_site) {
    return parse_str_with(lit, call_site, [](ParseStream& in) { return in.template parse<T>(); });
}

}  // namespace tarvo::syntax
