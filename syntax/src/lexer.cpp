// The second stage of the lexer: raw tokens to token trees. Groups are built
// with an explicit stack so that nesting depth never costs stack space.
#include "tarvo/syntax/lexer.hpp"

#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "lex_literal.hpp"
#include "lex_scan.hpp"
#include "lex_unicode.hpp"
#include "lex_utf8.hpp"

namespace tarvo::syntax {
namespace {

// Marks "no position". lex_from refuses texts of this size or more, so no token offset can equal
// it.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// Both halves of a pair give the same value, which lets close() compare a closing character with
// the open frame. Callers pass only delimiter characters, so the default case means braces.
Delimiter delimiter_of(char c) {
    switch (c) {
        case '(':
        case ')':
            return Delimiter::Parenthesis;
        case '[':
        case ']':
            return Delimiter::Bracket;
        default:
            return Delimiter::Brace;
    }
}

// Names are kept in Normalization Form C, as the compiler keeps them.
std::string name_text(std::string_view source) {
    // ASCII text is already in Normalization Form C, so only a name with a byte of 0x80 or more
    // goes through to_nfc.
    for (char c : source)
        if (static_cast<unsigned char>(c) >= 0x80) return to_nfc(source);
    return std::string(source);
}

// An open group. Its trees so far are the tail of the builder's pending
// list, from `first` on.
struct Frame {
    Delimiter delimiter = Delimiter::None;
    std::uint32_t open_at = 0;
    Span span_open;
    std::size_t first = 0;
};

// run() pulls raw tokens and take() turns each into trees at the end of pending_. An opening
// delimiter pushes a frame that notes the length of that list, and the closing one cuts off
// everything from there and puts a single group in its place. For `a(b)` the frame has first = 1;
// at `)` the tree `b` is taken out and the list becomes `a` and the group.
class TreeBuilder {
  public:
    TreeBuilder(std::string_view text, std::uint32_t start, const SpanMaker& make_span, LexRules rules)
        : text_(text), start_(start), scanner_(text, start, rules.reserved_prefixes), make_span_(make_span) {
        // The base frame stands for the whole text and is never popped, since close() refuses when
        // it is the only one left.
        frames_.emplace_back();
    }

    Result<TokenStream, LexError> run() {
        auto bad = find_invalid_utf8(text_.substr(start_));
        if (bad != std::string_view::npos) {
            // The check ran on the part after start_, so start_ is added back to give an offset
            // into the whole text.
            auto at = static_cast<std::uint32_t>(start_ + bad);
            char buf[48];
            std::snprintf(buf, sizeof buf, "invalid UTF-8: byte 0x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(text_[at])));
            return err(LexError{buf, at});
        }
        for (;;) {
            RawToken t = scanner_.next();
            if (t.kind == RawKind::Eof) break;
            if (t.kind == RawKind::Error) return err(scanner_.error());
            if (auto e = take(t)) return err(std::move(*e));
        }
        // More than the base frame means a group is still open at the end. The innermost one is
        // reported, so `([` names the `[`.
        if (frames_.size() > 1) {
            const Frame& f = frames_.back();
            return err(LexError{std::string("unclosed delimiter: `") + open_char(f.delimiter) + "`",
                                f.open_at});
        }
        return take_trees(0);
    }

  private:
    // Trees are built in place on one pending list and moved once, into a
    // stream of exactly their number, when their group closes: a token tree
    // is a variant, and every move of one costs a visit.
    template <typename T>
    void emit(T&& token) {
        pending_.emplace_back(std::forward<T>(token));
    }

    // Moves the tail of pending_ from `first` on into a new stream, then erases the moved-from
    // slots so that the next tree lands right after the enclosing group's earlier ones.
    TokenStream take_trees(std::size_t first) {
        TokenStream s;
        s.trees().reserve(pending_.size() - first);
        for (std::size_t i = first; i < pending_.size(); ++i)
            s.trees().push_back(std::move(pending_[i]));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end());
        return s;
    }
    Span span(const RawToken& t) { return make_span_(t.begin, t.end); }
    std::string_view text(std::uint32_t begin, std::uint32_t end) const {
        return text_.substr(begin, end - begin);
    }

    std::optional<LexError> take(const RawToken& t) {
        switch (t.kind) {
            case RawKind::Whitespace:
                return std::nullopt;
            case RawKind::LineComment:
            case RawKind::BlockComment:
                // A plain comment leaves no tree, just like whitespace; a doc comment becomes an
                // attribute.
                return t.doc == DocStyle::None ? std::nullopt : doc_comment(t);
            case RawKind::Ident:
                emit(Ident{name_text(text(t.begin, t.end)), false, span(t)});
                return std::nullopt;
            case RawKind::RawIdent:
                return raw_ident(t);
            case RawKind::Lifetime:
            case RawKind::RawLifetime:
                return lifetime(t);
            case RawKind::Literal:
                // Checked before it is emitted, so a malformed literal ends the lexing with its
                // error.
                if (auto e = check_literal(text_, t)) return e;
                emit(Literal{literal_text(text(t.begin, t.end)), span(t)});
                return std::nullopt;
            case RawKind::Punct:
                punct(t);
                return std::nullopt;
            case RawKind::Open:
                return open(t);
            case RawKind::Close:
                return close(t);
            case RawKind::Eof:
            case RawKind::Error:
                break;
        }
        return std::nullopt;
    }

    // A mark is joint when the token right after it, with nothing between,
    // is a mark too.
    void punct(const RawToken& t) {
        // In `+=` the `+` ends at 1 and `=` begins at 1, so `+` becomes joint; in `+ =` the
        // offsets differ and it stays alone. Equal offsets also mean that no token came between,
        // so the last pending tree is that earlier mark.
        if (t.begin == punct_end_) pending_.back().punct()->spacing = Spacing::Joint;
        emit(Punct{text_[t.begin], Spacing::Alone, span(t)});
        punct_end_ = t.end;
    }

    std::optional<LexError> raw_ident(const RawToken& t) {
        // Skips the two bytes of `r#`; the identifier records its rawness in the flag instead.
        std::string_view name = text(t.begin + 2, t.end);
        if (auto e = check_raw_name(name, t.begin, false)) return e;
        emit(Ident{name_text(name), true, span(t)});
        return std::nullopt;
    }

    std::optional<LexError> lifetime(const RawToken& t) {
        bool raw = t.kind == RawKind::RawLifetime;
        if (t.starts_with_number) return LexError{"lifetimes cannot start with a number", t.begin};
        // The prefix is `'r#` for a raw lifetime and a lone apostrophe otherwise.
        std::string_view name = text(t.begin + (raw ? 3 : 1), t.end);
        if (raw) {
            // 'r#a' reads as a character literal with too much in it.
            if (t.end < text_.size() && text_[t.end] == '\'')
                return LexError{"character literal may only contain one codepoint", t.begin};
            if (auto e = check_raw_name(name, t.begin, true)) return e;
        }
        // The apostrophe and the name both carry the span of the whole lifetime. The apostrophe is
        // emitted directly as joint, because punct() would only join it to a following mark.
        Span s = span(t);
        emit(Punct{'\'', Spacing::Joint, s});
        emit(Ident{name_text(name), raw, s});
        return std::nullopt;
    }

    // Rewrites a doc comment as the attribute it stands for: `#[doc = "..."]`, or `#![doc =
    // "..."]` for an inner one. Each of these tokens gets the span of the comment.
    std::optional<LexError> doc_comment(const RawToken& t) {
        auto body = doc_comment_text(text_, t);
        if (!body) return std::move(body).error();
        Span s = span(t);
        TokenStream attr;
        attr.push(Ident{"doc", false, s});
        attr.push(Punct{'=', Spacing::Alone, s});
        attr.push(Literal{doc_literal(*body), s});
        // Emitted without punct(), so the marks stay alone and punct_end_ keeps pointing at the
        // last mark really written in the text.
        emit(Punct{'#', Spacing::Alone, s});
        if (t.doc == DocStyle::Inner) emit(Punct{'!', Spacing::Alone, s});
        emit(Group{Delimiter::Bracket, std::move(attr), s, s, s});
        return std::nullopt;
    }

    std::optional<LexError> open(const RawToken& t) {
        // The base frame is counted too, so the size is one more than the number of open groups.
        // With a limit of 2, two open groups make three frames and a third group is refused.
        if (frames_.size() > kMaxGroupDepth)
            return LexError{
                "delimiters nested deeper than " + std::to_string(kMaxGroupDepth) + " levels",
                t.begin};
        Frame f;
        f.delimiter = delimiter_of(text_[t.begin]);
        f.open_at = t.begin;
        f.span_open = span(t);
        // Trees emitted from here on belong to this group, until close() takes them.
        f.first = pending_.size();
        frames_.push_back(f);
        return std::nullopt;
    }

    std::optional<LexError> close(const RawToken& t) {
        char c = text_[t.begin];
        if (frames_.size() == 1)
            return LexError{std::string("unexpected closing delimiter: `") + c + "`", t.begin};
        if (frames_.back().delimiter != delimiter_of(c))
            return LexError{std::string("mismatched closing delimiter: `") + c + "`", t.begin};
        // Copied before the pop, because the opening offset, span and first index are still needed
        // below.
        Frame f = frames_.back();
        frames_.pop_back();
        Span close_span = span(t);
        Span whole = make_span_(f.open_at, t.end);
        // The contents must leave pending_ before the group is emitted: the group then takes their
        // place and counts as a tree of the enclosing frame.
        TokenStream inner = take_trees(f.first);
        emit(Group{f.delimiter, std::move(inner), whole, f.span_open, close_span});
        return std::nullopt;
    }

    std::string_view text_;
    std::uint32_t start_;
    Scanner scanner_;
    // Held by reference, so the span maker must outlive the builder; lex_from builds and runs it
    // within one call.
    const SpanMaker& make_span_;
    std::vector<Frame> frames_;  // the first is the whole text
    std::vector<TokenTree> pending_;
    std::uint32_t punct_end_ = kNone;  // where the last punctuation mark ended
};

Result<TokenStream, LexError> lex_from(std::string_view text, std::uint32_t start,
                                       const SpanMaker& make_span, LexRules rules = {}) {
    // Offsets are 32 bits wide and the largest value is reserved for kNone.
    if (text.size() >= kNone) return err(LexError{"text too large to lex", 0});
    return TreeBuilder(text, start, make_span, rules).run();
}

}  // namespace

// Returns the offset where the tokens begin, after a byte order mark and a shebang line. For
// `#!/bin/sh` and a newline it gives 9, the newline itself, which then lexes as whitespace.
std::uint32_t file_start(std::string_view text) {
    std::uint32_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (text.substr(start, 2) != "#!") return start;
    // `#![attr]` is an inner attribute, not a shebang, even across comments.
    Scanner s(text, start + 2);
    for (;;) {
        RawToken t = s.next();
        bool blank = t.kind == RawKind::Whitespace ||
                     ((t.kind == RawKind::LineComment || t.kind == RawKind::BlockComment) &&
                      t.doc == DocStyle::None);
        if (blank) continue;
        if (t.kind == RawKind::Open && text[t.begin] == '[') return start;
        break;
    }
    auto nl = text.find('\n', start);
    // A shebang with no newline after it takes up the whole text, leaving nothing to lex.
    return static_cast<std::uint32_t>(nl == std::string_view::npos ? text.size() : nl);
}

// Starts at offset 0 under the default rules, with no byte order mark or shebang skipped; only
// lex_file does that.
Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span) {
    return lex_from(text, 0, make_span);
}

// The full text is passed along with a start offset, not a shortened view, so the spans count from
// the start of the file.
Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file, LexRules rules) {
    const std::string& text = map.text(file);
    return lex_from(
        text, file_start(text),
        [&](std::uint32_t b, std::uint32_t e) { return map.make_span(file, b, e); }, rules);
}

// Every token gets the one given span, whatever its place in the text. Error offsets still count
// within the text.
Result<TokenStream, LexError> lex_at(std::string_view text, Span span) {
    return lex(text, [span](std::uint32_t, std::uint32_t) { return span; });
}

}  // namespace tarvo::syntax
