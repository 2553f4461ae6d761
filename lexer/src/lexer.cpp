// The second stage of the lexer: raw tokens to token trees. Groups are built
// with an explicit stack so that nesting depth never costs stack space.
#include "tarvo/lexer/lexer.hpp"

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

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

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
    for (char c : source)
        if (static_cast<unsigned char>(c) >= 0x80) return to_nfc(source);
    return std::string(source);
}

// Where spans come from: the source map of the file being lexed, one fixed
// span, or the caller's function. The first two are called directly, as
// they are made once or more per token.
struct SpanSource {
    SourceMap* map = nullptr;
    FileId file;
    const SpanMaker* maker = nullptr;
    Span fixed;

    Span operator()(std::uint32_t begin, std::uint32_t end) const {
        if (map) return map->make_span(file, begin, end);
        if (maker) return (*maker)(begin, end);
        return fixed;
    }
};

// An open group while the text is checked: where it opened, and the index
// of its counter of direct trees.
struct OpenGroup {
    Delimiter delimiter = Delimiter::None;
    std::uint32_t open_at = 0;
    std::uint32_t counter = 0;
};

// A checked token that becomes trees: what the second pass needs of it.
struct KeptToken {
    RawKind kind = RawKind::Eof;
    DocStyle doc = DocStyle::None;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
};

// Lexing takes two passes. The first scans and checks the whole text and
// keeps the tokens that become trees, counting the trees of every group;
// the second builds each stream in place in storage of exactly its size, so
// that no token tree is ever moved or copied (a tree is a variant, and
// every move of one costs a visit) and no stream grows by reallocation.
class TreeBuilder {
  public:
    TreeBuilder(std::string_view text, std::uint32_t start, SpanSource spans, LexRules rules)
        : text_(text),
          start_(start),
          scanner_(text, start, rules.reserved_prefixes),
          spans_(spans) {}

    Result<TokenStream, LexError> run() {
        auto bad = find_invalid_utf8(text_.substr(start_));
        if (bad != std::string_view::npos) {
            auto at = static_cast<std::uint32_t>(start_ + bad);
            char buf[48];
            std::snprintf(buf, sizeof buf, "invalid UTF-8: byte 0x%02x",
                          static_cast<unsigned>(static_cast<unsigned char>(text_[at])));
            return err(LexError{buf, at});
        }
        // Rust text runs at about one tree per five bytes.
        tokens_.reserve((text_.size() - start_) / 5 + 8);
        counts_.push_back(0);
        for (;;) {
            RawToken t = scanner_.next();
            if (t.kind == RawKind::Eof) break;
            if (t.kind == RawKind::Error) return err(scanner_.error());
            if (auto e = check(t)) return err(std::move(*e));
        }
        if (!open_.empty()) {
            const OpenGroup& g = open_.back();
            return err(LexError{std::string("unclosed delimiter: `") + open_char(g.delimiter) + "`",
                                g.open_at});
        }
        return build();
    }

  private:
    std::string_view text(std::uint32_t begin, std::uint32_t end) const {
        return text_.substr(begin, end - begin);
    }

    // The first pass, for one raw token: its faults, and the trees it adds
    // to the open group.
    std::optional<LexError> check(const RawToken& t) {
        std::uint32_t trees = 1;
        switch (t.kind) {
            case RawKind::Whitespace:
                return std::nullopt;
            case RawKind::LineComment:
            case RawKind::BlockComment: {
                if (t.doc == DocStyle::None) return std::nullopt;
                auto body = doc_comment_text(text_, t);
                if (!body) return std::move(body).error();
                docs_.push_back(doc_literal(*body));
                trees = t.doc == DocStyle::Inner ? 3 : 2;
                break;
            }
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
                if (open_.size() >= kMaxGroupDepth)
                    return LexError{"delimiters nested deeper than " +
                                        std::to_string(kMaxGroupDepth) + " levels",
                                    t.begin};
                counts_[current_counter()] += 1;
                open_.push_back(OpenGroup{delimiter_of(text_[t.begin]), t.begin,
                                          static_cast<std::uint32_t>(counts_.size())});
                counts_.push_back(0);
                tokens_.push_back(KeptToken{t.kind, t.doc, t.begin, t.end});
                return std::nullopt;
            case RawKind::Close: {
                char c = text_[t.begin];
                if (open_.empty())
                    return LexError{std::string("unexpected closing delimiter: `") + c + "`",
                                    t.begin};
                if (open_.back().delimiter != delimiter_of(c))
                    return LexError{std::string("mismatched closing delimiter: `") + c + "`",
                                    t.begin};
                open_.pop_back();
                tokens_.push_back(KeptToken{t.kind, t.doc, t.begin, t.end});
                return std::nullopt;
            }
            case RawKind::Eof:
            case RawKind::Error:
                return std::nullopt;
        }
        counts_[current_counter()] += trees;
        tokens_.push_back(KeptToken{t.kind, t.doc, t.begin, t.end});
        return std::nullopt;
    }

    std::uint32_t current_counter() const { return open_.empty() ? 0 : open_.back().counter; }

    std::optional<LexError> check_lifetime(const RawToken& t) const {
        if (t.starts_with_number) return LexError{"lifetimes cannot start with a number", t.begin};
        if (t.kind != RawKind::RawLifetime) return std::nullopt;
        // 'r#a' reads as a character literal with too much in it.
        if (t.end < text_.size() && text_[t.end] == '\'')
            return LexError{"character literal may only contain one codepoint", t.begin};
        return check_raw_name(text(t.begin + 3, t.end), t.begin, true);
    }

    // The second pass: the checked tokens to trees. Streams are filled in
    // storage reserved for exactly their trees, so a group stays where it
    // is while its own trees go in.
    TokenStream build() {
        TokenStream top;
        top.trees().reserve(counts_[0]);
        std::vector<TokenStream*> streams{&top};
        std::vector<std::uint32_t> opened;  // where each open group began
        std::size_t next_count = 1, next_doc = 0;
        std::uint32_t punct_end = kNone;  // where the last punctuation mark ended
        for (const KeptToken& t : tokens_) {
            std::vector<TokenTree>& out = streams.back()->trees();
            switch (t.kind) {
                case RawKind::Ident:
                    out.emplace_back(
                        Ident{name_text(text(t.begin, t.end)), false, spans_(t.begin, t.end)});
                    break;
                case RawKind::RawIdent:
                    out.emplace_back(
                        Ident{name_text(text(t.begin + 2, t.end)), true, spans_(t.begin, t.end)});
                    break;
                case RawKind::Lifetime:
                case RawKind::RawLifetime: {
                    const bool raw = t.kind == RawKind::RawLifetime;
                    const Span s = spans_(t.begin, t.end);
                    out.emplace_back(Punct{'\'', Spacing::Joint, s});
                    out.emplace_back(
                        Ident{name_text(text(t.begin + (raw ? 3 : 1), t.end)), raw, s});
                    break;
                }
                case RawKind::Literal:
                    out.emplace_back(
                        Literal{literal_text(text(t.begin, t.end)), spans_(t.begin, t.end)});
                    break;
                case RawKind::Punct:
                    // A mark is joint when the token right after it, with
                    // nothing between, is a mark too.
                    if (t.begin == punct_end) out.back().punct()->spacing = Spacing::Joint;
                    out.emplace_back(Punct{text_[t.begin], Spacing::Alone, spans_(t.begin, t.end)});
                    punct_end = t.end;
                    break;
                case RawKind::LineComment:
                case RawKind::BlockComment:
                    doc_comment(t, std::move(docs_[next_doc++]), out);
                    break;
                case RawKind::Open: {
                    const Span open_span = spans_(t.begin, t.end);
                    Group& g =
                        *out.emplace_back(
                                Group{delimiter_of(text_[t.begin]), {}, Span{}, open_span, Span{}})
                             .group();
                    g.stream.trees().reserve(counts_[next_count++]);
                    streams.push_back(&g.stream);
                    opened.push_back(t.begin);
                    break;
                }
                case RawKind::Close: {
                    streams.pop_back();
                    Group& g = *streams.back()->trees().back().group();
                    g.span_close = spans_(t.begin, t.end);
                    g.span = spans_(opened.back(), t.end);
                    opened.pop_back();
                    break;
                }
                case RawKind::Whitespace:
                case RawKind::Eof:
                case RawKind::Error:
                    break;
            }
        }
        return top;
    }

    void doc_comment(const KeptToken& t, std::string literal, std::vector<TokenTree>& out) {
        const Span s = spans_(t.begin, t.end);
        TokenStream attr;
        attr.trees().reserve(3);
        attr.trees().emplace_back(Ident{"doc", false, s});
        attr.trees().emplace_back(Punct{'=', Spacing::Alone, s});
        attr.trees().emplace_back(Literal{std::move(literal), s});
        out.emplace_back(Punct{'#', Spacing::Alone, s});
        if (t.doc == DocStyle::Inner) out.emplace_back(Punct{'!', Spacing::Alone, s});
        out.emplace_back(Group{Delimiter::Bracket, std::move(attr), s, s, s});
    }

    std::string_view text_;
    std::uint32_t start_;
    Scanner scanner_;
    SpanSource spans_;
    std::vector<KeptToken> tokens_;      // the tokens that become trees, in order
    std::vector<std::uint32_t> counts_;  // trees per group, in opening order; [0] the whole text
    std::vector<OpenGroup> open_;
    std::vector<std::string> docs_;  // the literals of the doc comments, in order
};

Result<TokenStream, LexError> lex_from(std::string_view text, std::uint32_t start, SpanSource spans,
                                       LexRules rules = {}) {
    if (text.size() >= kNone) return err(LexError{"text too large to lex", 0});
    return TreeBuilder(text, start, spans, rules).run();
}

}  // namespace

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
    return static_cast<std::uint32_t>(nl == std::string_view::npos ? text.size() : nl);
}

Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span) {
    SpanSource spans;
    spans.maker = &make_span;
    return lex_from(text, 0, spans);
}

Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file, LexRules rules) {
    const std::string& text = map.text(file);
    SpanSource spans;
    spans.map = &map;
    spans.file = file;
    return lex_from(text, file_start(text), spans, rules);
}

Result<TokenStream, LexError> lex_at(std::string_view text, Span span) {
    SpanSource spans;
    spans.fixed = span;
    return lex_from(text, 0, spans);
}

}  // namespace tarvo::syntax
