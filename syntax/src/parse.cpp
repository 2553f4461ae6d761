/*
 * Implements the token stream that the grammar is written on: peeks that look without moving,
 * skips and takes that move on a match, and checks that move or fail. A failing Check carries no
 * error itself; fail() puts the error into the token buffer, and the outermost caller fetches it
 * with take_error(). Functions that give a Result return their error directly. Entering a group
 * yields a second stream over its content, one level deeper, while the outer cursor moves past the
 * whole group.
 */
#include "tarvo/syntax/parse.hpp"

#include "cursor_steps.hpp"
#include "grammar_internal.hpp"
#include "node_parse.hpp"
#include "tarvo/lexer/lex_at.hpp"

namespace tarvo::syntax {

namespace {

// Matches `marks` at `c`: every mark but the last joint to the next.
bool match_punct(Cursor c, std::string_view marks, PunctSeq* out, Cursor* rest) {
    // One to three marks can be matched; an empty string matches nothing.
    if (marks.empty() || marks.size() > 3) return false;
    PunctSeq seq;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        auto p = CursorSteps::punct(c);
        if (!p || p.value->ch != marks[i]) return false;
        // The spacing of the last mark is not looked at, so "=" also matches the start of `==`,
        // and ".." the start of `..=`. Callers that care must ask for the longer form first.
        if (i + 1 < marks.size() && p.value->spacing != Spacing::Joint) return false;
        if (out) seq.marks[i] = *p.value;
        c = p.rest;
    }
    // Both outputs are written only after a full match, so a failed attempt leaves the caller's
    // values alone.
    if (out) {
        seq.size = static_cast<std::uint8_t>(marks.size());
        *out = seq;
    }
    if (rest) *rest = c;
    return true;
}

}  // namespace

void SyntaxNodes::push(SyntaxNode node) {
    nodes_.push_back(node);
}

void ParseStream::record(NodeKind kind, TreeMark m) {
    // The end of the node is the cursor's index now, so a node is to be recorded once its last
    // token has been taken.
    tree_->push({kind, m.token, cursor_.index(), m.nodes});
}

// With message "expected literal", the end of the stream gives "unexpected end of input, expected
// literal"; elsewhere the message stands alone.
Error ParseStream::error(std::string_view message) const {
    if (is_empty()) return Error::at(span(), join({"unexpected end of input, ", message}));
    return Error::at(span(), std::string(message));
}

Check ParseStream::fail(std::string_view message) const {
    return fail(error(message));
}

Check ParseStream::fail(Error error) const {
    // There is one slot per buffer, and a later failure overwrites an earlier one. Streams on the
    // same buffer share it, which lets an error inside a group reach the caller of the outer
    // stream.
    if (cursor_.buffer_) cursor_.buffer_->failure_ = std::move(error);
    return Check::failed();
}

Check ParseStream::fail_at(Span span, std::string_view message) const {
    return fail(Error::at(span, std::string(message)));
}

Error ParseStream::take_error() const {
    // A stream with no buffer is empty: nothing parsed on it gets further.
    if (!cursor_.buffer_) return error("expected token");
    // Moves the error out, so it can be taken once per failure, and only after a Check has failed.
    return std::move(cursor_.buffer_->failure_);
}

Check ParseStream::check_end() const {
    if (!is_empty()) return fail_at(span(), "unexpected token");
    return Unit{};
}

Result<Unit, Error> ParseStream::expect_end() const {
    if (!check_end()) return err(take_error());
    return Unit{};
}

Cursor ParseStream::nth(std::size_t n) const noexcept {
    Cursor c = cursor_;
    // Stops at the end, so looking too far ahead gives the end cursor and the peeks on it answer
    // false.
    for (std::size_t i = 0; i < n && !c.eof(); ++i)
        c = c.skip_token();
    return c;
}

bool ParseStream::peek_ident(std::size_t n) const noexcept {
    auto i = CursorSteps::ident((n == 0 ? cursor_ : nth(n)));
    // A raw identifier counts even when its text is a keyword: `r#type` passes, `type` does not.
    return i && (i.value->raw || !is_keyword(i.value->text));
}

bool ParseStream::peek_ident_any(std::size_t n) const noexcept {
    return bool(CursorSteps::ident((n == 0 ? cursor_ : nth(n))));
}

bool ParseStream::peek_keyword(std::string_view keyword, std::size_t n) const noexcept {
    auto i = CursorSteps::ident(n == 0 ? cursor_ : nth(n));
    // `r#fn` is an identifier, not the keyword `fn`.
    if (!i || i.value->raw) return false;
    std::string_view text = i.value->text;
    // The first byte before the comparison: most words asked about are not there.
    return text.size() == keyword.size() && !text.empty() && text[0] == keyword[0] &&
           text == keyword;
}

bool ParseStream::peek_punct(std::string_view marks, std::size_t n) const noexcept {
    Cursor c = n == 0 ? cursor_ : nth(n);
    // The grammar asks for many marks where few stand: a plain token that is
    // not the first mark answers without the walk over None groups, and so
    // do the end and a delimited group.
    if (c.eof() || marks.empty()) return false;
    const auto& e = CursorSteps::entry(c);
    if (e.kind == TokenBuffer::Kind::Token) {
        const Punct* p = e.tree->punct();
        if (!p || p->ch != marks[0]) return false;
        // A single mark needs no look at spacing, so the answer is already known.
        if (marks.size() == 1) return true;
    } else if (e.tree->group()->delimiter != Delimiter::None) {
        return false;
    }
    return match_punct(c, marks, nullptr, nullptr);
}

bool ParseStream::peek_punct(char mark, std::size_t n) const noexcept {
    // A plain token answers at once; only a group (a None group to step
    // into) takes the walk.
    Cursor c = n == 0 ? cursor_ : nth(n);
    if (c.eof()) return false;
    const auto& e = CursorSteps::entry(c);
    if (e.kind == TokenBuffer::Kind::Token) {
        const Punct* p = e.tree->punct();
        return p && p->ch == mark;
    }
    auto p = CursorSteps::punct(c);
    return p && p.value->ch == mark;
}

bool ParseStream::peek_lit(std::size_t n) const noexcept {
    return bool(CursorSteps::literal(nth(n)));
}

bool ParseStream::peek_lit(LiteralKind kind, std::size_t n) const noexcept {
    auto l = CursorSteps::literal(nth(n));
    return l && classify_literal(l.value->text).kind == kind;
}

bool ParseStream::peek_lit_str(std::size_t n) const noexcept {
    auto l = CursorSteps::literal(nth(n));
    return l && is_string_literal(*l.value);
}

bool ParseStream::peek_lifetime(std::size_t n) const noexcept {
    return bool(nth(n).lifetime());
}

bool ParseStream::peek_group(Delimiter delimiter, std::size_t n) const noexcept {
    // Cursor::group's test without the cursors into and after the group.
    Cursor c = n == 0 ? cursor_ : nth(n);
    // Invisible groups are stepped through when a visible delimiter is wanted, but not when None
    // itself is asked for, as that would step past the group in question.
    if (delimiter != Delimiter::None) c = CursorSteps::ignore_none(c);
    if (c.eof()) return false;
    const auto& e = CursorSteps::entry(c);
    return e.kind == TokenBuffer::Kind::Group && e.tree->group()->delimiter == delimiter;
}

namespace {

// The failures of the checks below, out of their way and compiled once.
[[gnu::cold, gnu::noinline]] Check parse_fail_keyword(const ParseStream& in,
                                                      std::string_view word) {
    // `_` arrives as an identifier token and is refused like a keyword, but is worded as a symbol.
    if (word == "_") return in.fail("expected identifier, found `_`");
    return in.fail(join({"expected identifier, found keyword `", word, "`"}));
}

[[gnu::cold, gnu::noinline]] Check parse_fail_expected(const ParseStream& in, std::string_view what,
                                                       std::string_view quote) {
    return in.fail(join({"expected ", quote, what, quote}));
}

}  // namespace

Check ParseStream::check_ident() {
    auto i = CursorSteps::ident(cursor_);
    if (!i) return fail("expected identifier");
    if (!i.value->raw && is_keyword(i.value->text)) return parse_fail_keyword(*this, i.value->text);
    // The cursor moves only on success, so after a failure the stream still stands at the
    // offending token.
    cursor_ = i.rest;
    return Unit{};
}

Check ParseStream::check_keyword(std::string_view keyword) {
    auto i = CursorSteps::ident(cursor_);
    if (!i || i.value->raw || i.value->text != keyword)
        return parse_fail_expected(*this, keyword, "`");
    cursor_ = i.rest;
    return Unit{};
}

Result<PunctSeq, Error> ParseStream::parse_punct(std::string_view marks) {
    PunctSeq seq;
    Cursor rest;
    if (!match_punct(cursor_, marks, &seq, &rest))
        return err(error(join({"expected `", marks, "`"})));
    cursor_ = rest;
    return seq;
}

Result<Literal, Error> ParseStream::parse_literal() {
    auto l = CursorSteps::literal(cursor_);
    if (!l) return err(error("expected literal"));
    cursor_ = l.rest;
    return *l.value;
}

Check ParseStream::check_group(Delimiter delimiter, GroupContent& out) {
    auto g = cursor_.group(delimiter);
    if (!g) return parse_fail_expected(*this, delimiter_name(delimiter), "");
    // The limit is tested before the cursor moves, and the error points at the group. It bounds
    // how deep recursive parsers can go.
    if (depth_ + 1u > kMaxDepth) return fail_at(g.group->span, kDepthMessage);
    // From here the outer stream is past the closing delimiter, whatever becomes of the content.
    // Whether the content is read to its end is for the caller to check.
    cursor_ = g.rest;
    out.delim = Delim::of(*g.group);
    out.content = ParseStream(g.inside, call_site_, depth_ + 1u, tree_);
    // The constructor is not given this flag, so it is copied by hand; without this line the
    // setting would not carry over into nested groups.
    out.content.skip_bodies_ = skip_bodies_;
    return Unit{};
}

std::optional<Ident> ParseStream::eat_keyword(std::string_view keyword) {
    std::optional<Ident> out;
    if (peek_keyword(keyword)) take_ident(out);
    return out;
}

std::optional<PunctSeq> ParseStream::eat_punct(std::string_view marks) {
    PunctSeq seq;
    Cursor rest;
    if (!match_punct(cursor_, marks, &seq, &rest)) return std::nullopt;
    cursor_ = rest;
    return seq;
}

// Takes an identifier token of whatever text, keywords and `_` included, and does nothing in front
// of another token.
void ParseStream::skip_ident() {
    if (auto i = CursorSteps::ident(cursor_)) cursor_ = i.rest;
}

bool ParseStream::skip_keyword(std::string_view keyword) {
    auto i = CursorSteps::ident(cursor_);
    if (!i || i.value->raw || i.value->text != keyword) return false;
    cursor_ = i.rest;
    return true;
}

bool ParseStream::skip_punct(std::string_view marks) {
    Cursor rest;
    // Nothing moves unless all the marks match, so a failed try can be followed by another.
    if (!match_punct(cursor_, marks, nullptr, &rest)) return false;
    cursor_ = rest;
    return true;
}

bool ParseStream::skip_punct(char mark) {
    auto p = CursorSteps::punct(cursor_);
    if (!p || p.value->ch != mark) return false;
    cursor_ = p.rest;
    return true;
}

// Not inlined into the optional form below: the copy of an identifier's
// text is compiled once.
[[gnu::noinline]] void ParseStream::take_ident(Ident& out) {
    auto i = CursorSteps::ident(cursor_);
    // `out` keeps its old value when no identifier is here.
    if (!i) return;
    out = *i.value;
    cursor_ = i.rest;
}

void ParseStream::take_ident(std::optional<Ident>& out) {
    // The peek comes first because emplace() would leave an empty Ident in the optional when there
    // is nothing to take.
    if (peek_ident_any()) take_ident(out.emplace());
}

namespace {

// The one copy of a tree that the parser's token runs are made of: the
// tree list's push, out of line (the copy of each kind of tree compiled once).
void parse_push_copy(TokenStream& out, const TokenTree& tree) {
    out.trees().push_back(tree);
}

}  // namespace

void detail::push_ident(TokenStream& out, const Ident& ident) {
    out.push(ident);
}

void ParseStream::take_tree(TokenStream& out) {
    auto t = cursor_.token_tree();
    // At the end this does nothing, so a loop around it has to test is_empty() itself. A group is
    // taken whole, as one tree.
    if (!t) return;
    parse_push_copy(out, *t.value);
    cursor_ = t.rest;
}

TokenStream ParseStream::take_rest() {
    TokenStream out;
    while (!is_empty())
        take_tree(out);
    return out;
}

TokenStream ParseStream::tokens_since(Cursor begin) const {
    // From the start of a group to its end, as a body's statements are: the
    // group's own stream, copied whole into one allocation.
    if (cursor_.eof() && cursor_.buffer_ && begin.buffer_ == cursor_.buffer_ &&
        begin.scope_ == cursor_.scope_) {
        const auto& end = CursorSteps::entry(cursor_);
        // The group's content starts one entry after the index in end.jump. With jump at 4, a
        // begin at 5 covers the whole content; a begin at 6 has to take the walk below.
        if (end.tree && begin.index_ == end.jump + 1) {
            TokenStream whole;
            whole.append(end.tree->group()->stream);
            return whole;
        }
    }
    TokenStream out;
    // Steps from tree to tree at one level, so a group is copied once with its content inside. If
    // begin is not before the cursor, the result is empty.
    for (Cursor c = begin; !c.eof() && c.index() < cursor_.index(); c = CursorSteps::skip(c))
        parse_push_copy(out, *CursorSteps::tree(c));
    return out;
}

Check ParseStream::check_enter(DepthGuard& guard) {
    Cursor next = CursorSteps::ignore_none(cursor_);
    // A group in front is counted by check_group when it is entered; counting it here too would
    // use up two levels for one nesting.
    if (!next.eof() && CursorSteps::tree(next)->group()) return Unit{};
    if (depth_ + 1u > kMaxDepth) return fail_at(span(), kDepthMessage);
    ++depth_;
    // The guard points at this stream's own counter, so the stream must stay in place while the
    // guard is in use.
    guard.depth_ = &depth_;
    return Unit{};
}

// The names are worded to follow "expected ", as in "expected curly braces".
std::string_view delimiter_name(Delimiter d) {
    switch (d) {
        case Delimiter::Parenthesis:
            return "parentheses";
        case Delimiter::Brace:
            return "curly braces";
        case Delimiter::Bracket:
            return "square brackets";
        case Delimiter::None:
            return "invisible group";
    }
    return "group";
}

namespace {

// string_tokens' failures, on one cold path.
[[gnu::cold, gnu::noinline]] Result<TokenStream, Error> parse_str_error(Span span,
                                                                        std::string_view suffix,
                                                                        std::string_view message) {
    // A suffix takes precedence over the message, so callers pass `{}` for whichever one does not
    // apply.
    if (!suffix.empty())
        return err(Error::at(span, join({"unexpected suffix `", suffix, "` on string literal"})));
    return err(Error::at(span, std::string(message)));
}

}  // namespace

// Reads the value of a string literal as source code. The literal must be of kind Str and have no
// suffix: `"a"x` gives "unexpected suffix `x` on string literal". Those errors point at the
// literal, while text that cannot be lexed is reported at call_site.
Result<TokenStream, Error> string_tokens(const Literal& lit, Span call_site) {
    constexpr std::string_view kNotString = "expected string literal";
    LiteralInfo info = classify_literal(lit.text);
    if (info.kind != LiteralKind::Str) return parse_str_error(lit.span, {}, kNotString);
    if (!info.suffix.empty()) return parse_str_error(lit.span, info.suffix, {});
    auto value = string_value(lit.text);
    if (!value) return parse_str_error(lit.span, {}, kNotString);
    auto tokens = lex_at(*value, lit.span);
    if (!tokens) return parse_str_error(call_site, {}, "cannot parse string into token stream");
    return std::move(tokens).value();
}

}  // namespace tarvo::syntax
