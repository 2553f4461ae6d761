#include "lex_trees.hpp"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "lex_literal.hpp"
#include "lex_unicode.hpp"
#include "lex_utf8.hpp"
#include "tarvo/support/join.hpp"

namespace tarvo::syntax {
namespace {

Delimiter delimiter_for(char c) {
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

// Trees made in place at `at`, in storage that the second pass hands out,
// each returning where the next tree goes. Text is copied through
// TokenText::Padded wherever the source goes on for that many bytes.
TokenTree* make_name(TokenTree* at, std::string_view text, bool raw, Span span) {
    return ::new (static_cast<void*>(at)) TokenTree(std::in_place_type<Ident>, text, raw, span) + 1;
}
TokenTree* make_literal(TokenTree* at, std::string_view text, Span span) {
    return ::new (static_cast<void*>(at)) TokenTree(std::in_place_type<Literal>, text, span) + 1;
}
TokenTree* make_punct(TokenTree* at, char ch, Spacing spacing, Span span) {
    return ::new (static_cast<void*>(at)) TokenTree(Punct{ch, spacing, span}) + 1;
}
Group& make_group(TokenTree* at, Delimiter d, Span whole, Span open, Span close) {
    return *(::new (static_cast<void*>(at))
                 TokenTree(std::in_place_type<Group>, d, whole, open, close))
                ->group();
}

// The spans of a piece being built: written in order straight into the
// source map's table, grown by all of them at once, or made by the span
// source.
struct SpanWriter {
    const SpanSource& source;
    SpanRange* next = nullptr;
    std::uint32_t id = 0;

    Span operator()(std::uint32_t begin, std::uint32_t end) {
        if (!next) return from_source(begin, end);
        *next++ = SpanRange{source.file, begin, end};
        return Span{id++};
    }
    // Out of line: the build makes spans in many places, and only the
    // source map's table, written in place above, needs to be fast.
    [[gnu::noinline]] Span from_source(std::uint32_t begin, std::uint32_t end) const {
        return source(begin, end);
    }
};

// What a line comment at byte `i` (`//`) documents, as the scanner tells it:
// `//!` the item it is in, `///` the next one, `////` and the rest nothing.
DocStyle line_doc_style(const unsigned char* p, std::uint32_t i, std::uint32_t n) {
    if (i + 2 >= n) return DocStyle::None;
    if (p[i + 2] == '!') return DocStyle::Inner;
    if (p[i + 2] == '/' && (i + 3 >= n || p[i + 3] != '/')) return DocStyle::Outer;
    return DocStyle::None;
}

// Whether the digits of a decimal integer end at byte `j`: the scanner would
// read on into a suffix, an exponent, a fraction or a non-ASCII character,
// and a dot before a name or another dot is no fraction.
bool plain_integer_end(const unsigned char* p, std::uint32_t j, std::uint32_t n) {
    const unsigned char c = p[j];
    if (c != '.') return kLead.cont[c] == 0;
    if (j + 1 >= n) return false;
    const unsigned char after = p[j + 1];
    return after == '.' || (kLead.cont[after] == 1 && static_cast<unsigned>(after - '0') >= 10u);
}

}  // namespace

TreeLexer::TreeLexer(std::string_view text, std::uint32_t start, SpanSource spans, LexRules rules)
    : text_(text), scanner_(text, start, rules.reserved_prefixes), spans_(spans) {}

bool TreeLexer::check_utf8() {
    utf8_checked_ = true;
    const std::uint32_t start = scanner_.pos();
    auto bad = find_invalid_utf8(text_.substr(start));
    if (bad == std::string_view::npos) return true;
    auto at = static_cast<std::uint32_t>(start + bad);
    char buf[48];
    std::snprintf(buf, sizeof buf, "invalid UTF-8: byte 0x%02x",
                  static_cast<unsigned>(static_cast<unsigned char>(text_[at])));
    error_ = LexError{buf, at};
    return false;
}

// The commonest tokens, taken here straight from the bytes rather than cut
// by the scanner: ASCII names that need no further look, marks, and
// delimiters that open or close what they may. Stops at the first token
// that needs the scanner (every fault among them), which the scanner cuts
// and check() judges, and at the end of the text; true when it stops after a
// token that completes a top-level tree and `whole` is false.
bool TreeLexer::quick_run(std::uint32_t& at, bool whole) {
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const auto n = static_cast<std::uint32_t>(text_.size());
    const bool reserved = scanner_.reserved_prefixes();
    // The tokens' end and the open group's count held here, where no store
    // of a token can change them, and written back whenever the members are
    // used or the run ends.
    KeptToken* w = tokens_.get() + kept_;
    KeptToken* room_end = tokens_.get() + tokens_.room;
    std::uint32_t count = count_;
    auto store = [&] {
        kept_ = static_cast<std::uint32_t>(w - tokens_.get());
        count_ = count;
    };
    auto load = [&] {
        w = tokens_.get() + kept_;
        room_end = tokens_.get() + tokens_.room;
        count = count_;
    };
    std::uint32_t i = at;
    for (;;) {
        // Every pass of the loop keeps one token at most.
        if (w == room_end) {
            store();
            grow_tokens();
            load();
        }
        // ASCII spaces are passed over here, without a token of their own.
        i = skip_spaces(p, i, n);
        if (i >= n) break;
        const Lead lead = kLead.lead[p[i]];
        switch (lead) {
            case Lead::Prefix:
                // `b"`, `br#`, `c'`, `r#`...: only these quotes, `#` and `r`
                // after the letter make a prefix more than a name.
                if (i + 1 < n) {
                    const unsigned char after = p[i + 1];
                    if (after == '"' || after == '#' || after == '\'' || after == 'r') {
                        at = i;
                        store();
                        return false;
                    }
                }
                [[fallthrough]];
            case Lead::Name: {
                const std::uint32_t j = skip_name_bytes(p, i + 1, n);
                if (j < n) {
                    // A character past ASCII may continue the name; a reserved
                    // prefix is a fault.
                    const unsigned char after = p[j];
                    if (after >= 0x80 ||
                        (reserved && (after == '#' || after == '"' || after == '\''))) {
                        at = i;
                        store();
                        return false;
                    }
                }
                *w++ = KeptToken{RawKind::Ident, DocStyle::None, false, false, i, j};
                ++count;
                i = j;
                break;
            }
            case Lead::Slash:
                if (!starts_punct(p, i, n)) {
                    // A block comment is the scanner's.
                    if (p[i + 1] != '/') {
                        at = i;
                        store();
                        return false;
                    }
                    // A line comment: an ordinary one is passed over like a
                    // space, a doc comment kept; one that the language
                    // refuses is left to the scanner, which says why.
                    const DocStyle doc = line_doc_style(p, i, n);
                    const void* nl = std::memchr(p + i, '\n', n - i);
                    const auto end =
                        nl ? static_cast<std::uint32_t>(static_cast<const unsigned char*>(nl) - p)
                           : n;
                    if (doc == DocStyle::None) {
                        i = end;
                        continue;
                    }
                    store();
                    const bool kept = keep_doc(RawKind::LineComment, doc, i, end);
                    load();
                    if (!kept) {
                        at = i;
                        return false;
                    }
                    i = end;
                    break;
                }
                [[fallthrough]];  // `/` or `/=`
            case Lead::Punct:
                *w++ = KeptToken{
                    RawKind::Punct, DocStyle::None, false, starts_punct(p, i + 1, n), i, i + 1};
                ++count;
                ++i;
                break;
            case Lead::Open:
                // What open_group() does, on the values held here.
                if (depth_ == kMaxGroupDepth) {
                    at = i;
                    store();
                    return false;
                }
                open_[depth_++] =
                    OpenGroup{delimiter_for(static_cast<char>(p[i])), i,
                              static_cast<std::uint32_t>(w - tokens_.get()), count + 1};
                *w++ = KeptToken{RawKind::Open, DocStyle::None, false, false, i, 0};
                count = 0;
                ++i;
                break;
            case Lead::Close: {
                // What close_group() does, on the values held here.
                if (depth_ == 0 ||
                    open_[depth_ - 1].delimiter != delimiter_for(static_cast<char>(p[i]))) {
                    at = i;
                    store();
                    return false;
                }
                const OpenGroup& g = open_[--depth_];
                tokens_[g.token].end = count;
                nested_ += count;
                count = g.outer_count;
                ++closed_;
                *w++ = KeptToken{RawKind::Close, DocStyle::None, false, false, i, i + 1};
                ++i;
                break;
            }
            case Lead::Digit: {
                // A decimal integer without suffix or fraction.
                std::uint32_t j = i + 1;
                while (j < n && static_cast<unsigned>(p[j] - '0') < 10u)
                    ++j;
                if (j < n && !plain_integer_end(p, j, n)) {
                    at = i;
                    store();
                    return false;
                }
                *w++ = KeptToken{RawKind::Literal, DocStyle::None, false, false, i, j};
                ++count;
                i = j;
                break;
            }
            case Lead::Space:
            case Lead::Other:
                at = i;
                store();
                return false;
        }
        if (!whole && depth_ == 0) {
            at = i;
            store();
            return true;
        }
    }
    at = i;
    store();
    return false;
}

void TreeLexer::grow_tokens() {
    tokens_.resize(tokens_.room ? 2 * tokens_.room : 64, kept_);
}

void TreeLexer::TokenRoom::resize(std::uint32_t to, std::uint32_t kept) {
    std::allocator<KeptToken> storage;
    KeptToken* fresh = to ? storage.allocate(to) : nullptr;
    if (kept) std::memcpy(fresh, data, sizeof(KeptToken) * kept);
    if (data) storage.deallocate(data, room);
    data = fresh;
    room = to;
}

TreeLexer::Step TreeLexer::scan(bool whole) {
    if (done_) return error_.message.empty() ? Step::End : Step::Failed;
    auto fail = [this]() {
        done_ = true;
        kept_ = 0;
        return Step::Failed;
    };
    if (!utf8_checked_ && !check_utf8()) return fail();
    kept_ = 0;
    count_ = 0;
    nested_ = 0;
    closed_ = 0;
    // Rust text runs at about one token per six bytes, and seldom at more
    // than one per three; storage that goes unused is never touched.
    if (whole) {
        const std::size_t want = (text_.size() - scanner_.pos()) / 3 + 8;
        if (want > tokens_.room) tokens_.resize(static_cast<std::uint32_t>(want), 0);
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text_.data());
    const auto n = static_cast<std::uint32_t>(text_.size());
    std::uint32_t at = scanner_.pos();
    for (;;) {
        if (quick_run(at, whole)) {
            scanner_.set_pos(at);
            return Step::Kept;
        }
        // Everything else, cut by the scanner.
        scanner_.set_pos(at);
        RawToken& t = token_;
        scanner_.next_significant(t);
        at = scanner_.pos();
        if (t.kind == RawKind::Eof) {
            if (depth_ != 0) {
                const OpenGroup& g = open_[depth_ - 1];
                const char open = open_char(g.delimiter);
                error_ = LexError{join({"unclosed delimiter: `", {&open, 1}, "`"}), g.open_at};
                return fail();
            }
            done_ = true;
            return kept_ == 0 ? Step::End : Step::Kept;
        }
        if (t.kind == RawKind::Error) {
            error_ = scanner_.error();
            return fail();
        }
        if (auto e = check(t)) {
            error_ = std::move(*e);
            return fail();
        }
        // A mark is joint when the token right after it, with nothing
        // between, is a mark too.
        if (t.kind == RawKind::Punct) tokens_[kept_ - 1].joint = starts_punct(p, t.end, n);
        if (!whole && depth_ == 0 && kept_ != 0) {
            scanner_.set_pos(at);
            return Step::Kept;
        }
    }
}

// An opening delimiter: false, with nothing changed, when groups already
// nest as deep as they may (group_error() says why).
bool TreeLexer::open_group(std::uint32_t at) {
    if (depth_ == kMaxGroupDepth) return false;
    open_[depth_++] = OpenGroup{delimiter_for(text_[at]), at, kept_, count_ + 1};
    count_ = 0;
    push(KeptToken{RawKind::Open, DocStyle::None, false, false, at, 0});
    return true;
}

// A closing delimiter: false, with nothing changed, when it closes no open
// group or another kind of group (group_error() says why).
bool TreeLexer::close_group(std::uint32_t at) {
    if (depth_ == 0 || open_[depth_ - 1].delimiter != delimiter_for(text_[at])) return false;
    const OpenGroup& g = open_[--depth_];
    tokens_[g.token].end = count_;
    nested_ += count_;
    count_ = g.outer_count;
    ++closed_;
    push(KeptToken{RawKind::Close, DocStyle::None, false, false, at, at + 1});
    return true;
}

// Why the delimiter at `at` was refused.
LexError TreeLexer::group_error(std::uint32_t at) const {
    const char c = text_[at];
    if (c == '(' || c == '[' || c == '{') {
        char message[64];
        std::snprintf(message, sizeof message, "delimiters nested deeper than %u levels",
                      static_cast<unsigned>(kMaxGroupDepth));
        return LexError{message, at};
    }
    return LexError{
        join({depth_ == 0 ? "unexpected closing delimiter: `" : "mismatched closing delimiter: `",
              {&c, 1},
              "`"}),
        at};
}

// The first pass, for one raw token: its faults, and the trees it adds to
// the open group.
std::optional<LexError> TreeLexer::check(const RawToken& t) {
    std::uint32_t trees = 1;
    switch (t.kind) {
        case RawKind::Whitespace:
            return std::nullopt;
        case RawKind::LineComment:
        case RawKind::BlockComment:
            if (t.doc == DocStyle::None) return std::nullopt;
            if (!keep_doc(t.kind, t.doc, t.begin, t.end)) return std::move(doc_error_);
            return std::nullopt;
        case RawKind::Ident:
        case RawKind::Punct:
            break;
        case RawKind::RawIdent:
            if (auto e = check_raw_name(text(t.begin + 2, t.end), t.begin, false)) return e;
            break;
        case RawKind::Lifetime:
        case RawKind::RawLifetime:
            if (auto e = check_lifetime(t)) return e;
            trees = 2;
            break;
        case RawKind::Literal:
            if (auto e = check_literal(text_, t)) return e;
            break;
        case RawKind::Open:
            if (!open_group(t.begin)) return group_error(t.begin);
            return std::nullopt;
        case RawKind::Close:
            if (!close_group(t.begin)) return group_error(t.begin);
            return std::nullopt;
        case RawKind::Eof:
        case RawKind::Error:
            return std::nullopt;
    }
    count_ += trees;
    push(KeptToken{t.kind, t.doc, t.non_ascii, false, t.begin, t.end});
    return std::nullopt;
}

// A doc comment: its attribute's literal, and the trees it makes (`#`, for
// an inner one `!`, and the bracketed group). False, with nothing kept, when
// the language refuses it: doc_error_ says why.
bool TreeLexer::keep_doc(RawKind kind, DocStyle doc, std::uint32_t begin, std::uint32_t end) {
    RawToken t;
    t.kind = kind;
    t.doc = doc;
    t.begin = begin;
    t.end = end;
    if (auto e = check_doc_comment(text_, t)) {
        doc_error_ = std::move(*e);
        return false;
    }
    // `#`, for an inner one `!`, and the bracketed group with its three.
    count_ += doc == DocStyle::Inner ? 3 : 2;
    nested_ += 3;
    push(KeptToken{kind, doc, false, false, begin, end});
    return true;
}

std::optional<LexError> TreeLexer::check_lifetime(const RawToken& t) const {
    if (t.starts_with_number) return LexError{"lifetimes cannot start with a number", t.begin};
    if (t.kind != RawKind::RawLifetime) return std::nullopt;
    // 'r#a' reads as a character literal with too much in it.
    if (t.end < text_.size() && text_[t.end] == '\'')
        return LexError{"character literal may only contain one codepoint", t.begin};
    return check_raw_name(text(t.begin + 3, t.end), t.begin, true);
}

// Names are kept in Normalization Form C, as the compiler keeps them.
TokenTree* TreeLexer::name(const KeptToken& t, std::uint32_t skip, bool raw, Span span,
                           TokenTree* at) const {
    const std::string_view source = this->text(t.begin + skip, t.end);
    if (t.non_ascii) return make_name(at, to_nfc(source), raw, span);
    return make_name(at, source, raw, span);
}

// The second pass: the checked tokens to trees, each made in place in
// storage of exactly its stream's size, so a group stays where it is while
// its own trees go in; the source map's table of spans grows once for all
// the spans of the piece.
void TreeLexer::build(TokenTrees& out) {
    // Every token makes one span, and every group one more at its end: the
    // source map's table grows once for all of them, exactly.
    SpanWriter make_span{spans_};
    const std::uint32_t span_count = kept_ + closed_;
    if (spans_.map) make_span.next = spans_.map->add_spans(span_count, make_span.id);
    [[maybe_unused]] const SpanRange* const spans_end =
        make_span.next ? make_span.next + span_count : nullptr;
    building_.clear();
    // One block for the trees of every group below the top level: those the
    // text opens and the brackets of the doc comments' attributes.
    struct BlockUse {
        TreeBlock*& block;
        ~BlockUse() {
            if (block) TreeBlock::drop(block);
            block = nullptr;
        }
    } use{block_};
    if (nested_) {
        block_ = TreeBlock::make(nested_);
        next_slot_ = block_->trees();
    }
    const char* const p = text_.data();
    const std::size_t n = text_.size();
    // Text copied in one fixed move where the source goes on far enough;
    // text nearer the end of the source (shorter than that, then) is copied
    // into `tail` first, so that every name and literal here is made in
    // the one way.
    char tail[TokenText::kInline + 1] = {};
    auto padded = [p, n, &tail](std::uint32_t begin, std::uint32_t end) {
        if (begin + TokenText::kInline + 1 <= n) return TokenText::Padded{p + begin, end - begin};
        std::memcpy(tail, p + begin, end - begin);
        return TokenText::Padded{tail, end - begin};
    };
    const std::uint32_t top = count_;
    TokenTree* const top_first = out.room_for(top);
    TokenTree* w = top_first;
    // Whether the stream being made can be sealed (no text on the heap, no
    // group's stream that is not sealed itself), and how many of its groups
    // hold a stream of the block: the block's users, unless it is sealed.
    bool plain = true;
    std::uint32_t children = 0;
    auto inline_text = [](const TokenTree* tree) {
        const TokenText& text = tree->ident() ? tree->ident()->text : tree->literal()->text;
        return text.size() <= TokenText::kInline;
    };
    const KeptToken* const last = tokens_.get() + kept_;
    for (const KeptToken* k = tokens_.get(); k != last; ++k) {
        const KeptToken& t = *k;
        switch (t.kind) {
            case RawKind::Ident: {
                const Span s = make_span(t.begin, t.end);
                if (t.non_ascii) {
                    w = name(t, 0, false, s, w);
                    plain = plain && inline_text(w - 1);
                    break;
                }
                plain = plain && t.end - t.begin <= TokenText::kInline;
                w = ::new (static_cast<void*>(w))
                        TokenTree(std::in_place_type<Ident>, padded(t.begin, t.end), false, s) +
                    1;
                break;
            }
            case RawKind::Punct:
                w = make_punct(w, p[t.begin], t.joint ? Spacing::Joint : Spacing::Alone,
                               make_span(t.begin, t.end));
                break;
            case RawKind::RawIdent:
                w = name(t, 2, true, make_span(t.begin, t.end), w);
                plain = plain && inline_text(w - 1);
                break;
            case RawKind::Lifetime:
            case RawKind::RawLifetime: {
                const bool raw = t.kind == RawKind::RawLifetime;
                const Span s = make_span(t.begin, t.end);
                w = make_punct(w, '\'', Spacing::Joint, s);
                w = name(t, raw ? 3 : 1, raw, s, w);
                plain = plain && inline_text(w - 1);
                break;
            }
            case RawKind::Literal: {
                const Span s = make_span(t.begin, t.end);
                const std::string_view source = text(t.begin, t.end);
                if (std::memchr(source.data(), '\r', source.size())) {
                    w = make_literal(w, literal_text(source), s);
                    plain = plain && inline_text(w - 1);
                    break;
                }
                plain = plain && source.size() <= TokenText::kInline;
                w = ::new (static_cast<void*>(w))
                        TokenTree(std::in_place_type<Literal>, padded(t.begin, t.end), s) +
                    1;
                break;
            }
            case RawKind::LineComment:
            case RawKind::BlockComment:
                w = doc_comment(t, make_span(t.begin, t.end), w);
                // The bracketed group's stream is sealed when its literal,
                // still in doc_, is short.
                plain = plain && doc_.size() <= TokenText::kInline;
                ++children;
                break;
            case RawKind::Open: {
                const Span open_span = make_span(t.begin, t.begin + 1);
                Group& g = make_group(w, delimiter_for(p[t.begin]), Span{}, open_span, Span{});
                TokenTree* const first = take_slots(t.end);
                building_.push_back(Building{w + 1, &g, first, t.end, t.begin, plain, children});
                w = first;
                plain = true;
                children = 0;
                break;
            }
            case RawKind::Close: {
                const Building& b = building_.back();
                assert(w == b.first + b.count);
                if (b.count) {
                    b.group->stream.trees().adopt_block(block_, b.first, b.count, plain);
                    if (!plain) block_->users += children;
                }
                b.group->span_close = make_span(t.begin, t.end);
                b.group->span = make_span(b.open_at, t.end);
                w = b.resume;
                plain = b.outer_plain && plain;
                children = b.outer_children + (b.count ? 1 : 0);
                building_.pop_back();
                break;
            }
            case RawKind::Whitespace:
            case RawKind::Eof:
            case RawKind::Error:
                break;
        }
    }
    assert(w == top_first + top);
    out.added(top);
    // The top level is never sealed: its groups' streams are users.
    if (block_) block_->users += children;
    assert(!make_span.next || make_span.next == spans_end);
    kept_ = 0;
}

// `#[doc = "..."]` (or `#![doc = "..."]`), every tree made in place.
TokenTree* TreeLexer::doc_comment(const KeptToken& t, Span s, TokenTree* at) {
    at = make_punct(at, '#', Spacing::Alone, s);
    if (t.doc == DocStyle::Inner) at = make_punct(at, '!', Spacing::Alone, s);
    Group& attr = make_group(at, Delimiter::Bracket, s, s, s);
    TokenTree* const first = take_slots(3);
    TokenTree* w = make_name(first, "doc", false, s);
    w = make_punct(w, '=', Spacing::Alone, s);
    // The literal is written into storage kept from one comment to the
    // next, and copied once into its tree.
    RawToken comment;
    comment.kind = t.kind;
    comment.begin = t.begin;
    comment.end = t.end;
    doc_.clear();
    doc_attribute_literal(text_, comment, doc_);
    make_literal(w, doc_, s);
    attr.stream.trees().adopt_block(block_, first, 3, doc_.size() <= TokenText::kInline);
    return at + 1;
}

}  // namespace tarvo::syntax
