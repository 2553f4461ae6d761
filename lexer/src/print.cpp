#include "tarvo/lexer/print.hpp"

#include <string_view>

#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {
namespace {

bool is_keyword_before_expr(const Ident& id) {
    static constexpr std::string_view kWords[] = {
        "as",   "break", "const", "continue", "dyn",    "else",   "enum",  "extern",
        "fn",   "for",   "if",    "impl",     "in",     "let",    "loop",  "match",
        "move", "mut",   "pub",   "return",   "static", "struct", "where", "while"};
    if (id.raw) return false;
    for (auto w : kWords)
        if (id.text == w) return true;
    return false;
}

// Whether a "." written right after the literal would lex as part of it:
// an integer without a suffix (in any base: `0x1.` is a float the compiler
// refuses) becomes a float, and a float that ends in "." (`1.`) makes the two
// dots a range.
bool takes_following_dot(std::string_view text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    if (text.back() == '.') return true;
    LiteralInfo info = classify_literal(text);
    return info.kind == LiteralKind::Integer && info.suffix.empty();
}

// Marks that lex differently written together even when the first is joint:
// `//` and `/*` open comments.
bool opens_comment(char first, char second) {
    return first == '/' && (second == '/' || second == '*');
}

// Whether the previous tree ends an operand, so that a following & * - ! is binary.
bool ends_operand(const TokenTree* prev) {
    if (!prev) return false;
    if (prev->literal()) return true;
    if (const Ident* id = prev->ident()) return !is_keyword_before_expr(*id);
    if (const Group* g = prev->group()) return g->delimiter != Delimiter::Brace;
    return false;
}

class Printer {
  public:
    // `indent` levels of four spaces start every line that the printer
    // begins; a line break inside a literal is part of its value and gets none.
    explicit Printer(bool layout, int indent = 0) : layout_(layout), base_(indent) {
        out_.append(static_cast<std::size_t>(indent) * 4, ' ');
    }

    // A group without delimiters prints as its contents, and the spacing
    // around them is decided by the trees that end up side by side in the
    // text: the last one before the group and the first one inside it.
    void stream(const TokenStream& s) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            const TokenTree& t = s[i];
            if (t.is_group(Delimiter::None)) {
                stream(t.group()->stream);
                continue;
            }
            if (prev_) separate(*prev_, prev2_, t);
            tree(t);
            if (layout_ && ends_line(s, i)) newline();
            prev2_ = prev_;
            prev_ = &t;
        }
    }

    std::string take() { return std::move(out_); }

  private:
    void tree(const TokenTree& t) {
        if (const Ident* i = t.ident()) {
            if (i->raw) out_ += "r#";
            out_ += i->text.view();
        } else if (const Punct* p = t.punct())
            out_.push_back(p->ch);
        else if (const Literal* l = t.literal())
            out_ += l->text.view();
        else
            group(*t.group());
        at_line_start_ = false;
    }

    void group(const Group& g) {
        // Inside the delimiters nothing stands before the first tree.
        const TokenTree* outer_prev = prev_;
        const TokenTree* outer_prev2 = prev2_;
        prev_ = prev2_ = nullptr;
        delimited(g);
        prev_ = outer_prev;
        prev2_ = outer_prev2;
    }

    void delimited(const Group& g) {
        out_.push_back(open_char(g.delimiter));
        if (g.delimiter == Delimiter::Brace && !g.stream.is_empty()) {
            if (layout_ && multiline(g.stream)) {
                ++depth_;
                newline();
                stream(g.stream);
                --depth_;
                trim_trailing_blank();
                newline();
            } else {
                out_.push_back(' ');
                stream(g.stream);
                out_.push_back(' ');
            }
        } else {
            stream(g.stream);
        }
        out_.push_back(close_char(g.delimiter));
    }

    // A brace body holding statements or items gets lines of its own.
    static bool multiline(const TokenStream& s) {
        for (const auto& t : s)
            if (t.is_punct(';') || t.is_group(Delimiter::Brace)) return true;
        return false;
    }

    static bool is_outer_attr_end(const TokenStream& s, std::size_t i) {
        if (!s[i].is_group(Delimiter::Bracket) || i == 0) return false;
        if (s[i - 1].is_punct('#')) return true;
        return i >= 2 && s[i - 1].is_punct('!') && s[i - 2].is_punct('#');
    }

    // Out of line, as separate() is: the one loop that calls them both for
    // every tree stays small enough to optimise quickly.
    [[gnu::noinline]] bool ends_line(const TokenStream& s, std::size_t i) const {
        if (depth_ == 0 && !top_level_lines_) return false;
        if (i + 1 >= s.size()) return false;
        const TokenTree& t = s[i];
        const TokenTree& next = s[i + 1];
        // A joint `;` (`$(...);*` in a macro) stays against its mark.
        if (t.is_punct(';')) return t.punct()->spacing == Spacing::Alone;
        if (is_outer_attr_end(s, i)) return true;
        if (!t.is_group(Delimiter::Brace)) return false;
        // A body followed by the next item or statement: `fn f() { x } let y`.
        if (next.is_punct('#')) return true;
        if (const Ident* id = next.ident())
            return id->raw || (id->text != "else" && id->text != "as");
        if (!multiline(t.group()->stream)) return false;
        return !(next.is_punct(',') || next.is_punct(';') || next.is_punct('.') ||
                 next.is_punct('?'));
    }

    [[gnu::noinline]] void separate(const TokenTree& prev, const TokenTree* prev2,
                                    const TokenTree& t) {
        if (at_line_start_) return;
        if (const Punct* p = prev.punct()) {
            // A joint mark goes against the next mark (unless the two would
            // open a comment) and a lifetime's quote against its name;
            // before anything else jointness cannot be written.
            if (p->spacing == Spacing::Joint) {
                if (const Punct* q = t.punct()) {
                    if (!opens_comment(p->ch, q->ch)) return;
                } else if (p->ch == '\'' && t.ident()) {
                    return;
                }
            }
            // Two marks written together would lex as one joint pair; keep
            // them apart unless nothing can combine them.
            if (const Punct* q = t.punct()) {
                bool harmless =
                    q->ch == ',' || q->ch == ';' || q->ch == '\'' || (p->ch == '#' && q->ch == '!');
                if (!harmless) {
                    out_.push_back(' ');
                    return;
                }
            }
            if (p->ch == '#' || p->ch == '$') return;
            if (p->ch == '.') return;
            if (p->ch == ':' && prev2 && prev2->is_punct(':') &&
                prev2->punct()->spacing == Spacing::Joint)
                return;  // the second mark of "::"

            if (p->ch == '!' && prev2 && prev2->is_punct('#')) return;
            if ((p->ch == '&' || p->ch == '*' || p->ch == '-' || p->ch == '!') &&
                !ends_operand(prev2) && !t.group())
                return;
            if (p->ch == '!' && ends_operand(prev2) && t.group() && !t.is_group(Delimiter::Brace))
                return;  // macro call: name!(...) or name![...]
        }
        if (const Punct* q = t.punct()) {
            // `x.0 .1`, `1. .max()`: the "." would join the literal.
            if (q->ch == '.' && prev.literal() && takes_following_dot(prev.literal()->text)) {
                out_.push_back(' ');
                return;
            }
            if (q->ch == ',' || q->ch == ';' || q->ch == '.' || q->ch == '?') return;
            if (q->ch == ':' && q->spacing == Spacing::Alone) return;  // `x: T`
            if (q->ch == ':' && q->spacing == Spacing::Joint) {
                // "::" right after a name continues its path.
                if (const Ident* id = prev.ident()) {
                    if (!is_keyword_before_expr(*id)) return;
                }
                if (prev.punct() && prev.punct()->ch == '<') return;
                if (prev.group() && !prev.is_group(Delimiter::Brace)) return;
            }
            if (q->ch == '!' && prev.ident() && !is_keyword_before_expr(*prev.ident())) return;
        }
        if (const Group* g = t.group()) {
            if (g->delimiter == Delimiter::Parenthesis || g->delimiter == Delimiter::Bracket) {
                if (prev.literal()) return;
                if (const Ident* id = prev.ident())
                    if (!is_keyword_before_expr(*id)) return;
                if (prev.group() && !prev.is_group(Delimiter::Brace)) return;
                if (prev.is_punct('>') || prev.is_punct('!')) return;
            }
        }
        if (prev.group() && prev.group()->delimiter != Delimiter::Brace) {
            if (t.is_punct('.') || t.is_punct('?')) return;
        }
        out_.push_back(' ');
    }

    void newline() {
        trim_trailing_blank();
        out_.push_back('\n');
        out_.append(static_cast<std::size_t>(base_ + depth_) * 4, ' ');
        at_line_start_ = true;
    }

    void trim_trailing_blank() {
        while (!out_.empty() && out_.back() == ' ')
            out_.pop_back();
    }

    std::string out_;
    const TokenTree* prev_ = nullptr;   // the last tree printed at this level
    const TokenTree* prev2_ = nullptr;  // the one before it
    bool layout_;
    bool top_level_lines_ = true;
    bool at_line_start_ = true;
    int base_ = 0;   // levels every line starts with
    int depth_ = 0;  // braces open in the printed text
};

}  // namespace

std::string to_source(const TokenStream& stream, unsigned indent) {
    Printer p(true, static_cast<int>(indent));
    p.stream(stream);
    std::string out = p.take();
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string to_compact_source(const TokenStream& stream) {
    Printer p(false);
    p.stream(stream);
    return p.take();
}

}  // namespace tarvo::syntax
