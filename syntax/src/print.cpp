/*
 * Turns token streams back into source text, with the blanks chosen from the tokens alone. Each of
 * the two entry points runs a fresh Printer over its stream; with layout on, it also breaks lines
 * after statements and items and indents brace bodies. The walk keeps the two trees before the
 * current one, and from these decides on a blank before writing the token. Groups recurse into the
 * same walk, sharing the output text, the depth and the line-start flag.
 */
#include "tarvo/syntax/print.hpp"

#include <array>
#include <string_view>

namespace tarvo::syntax {
namespace {

// After these words an operand or a type may start, so a following `-` or `&` is a prefix and a
// following `(` stands apart: `return -x`, `in (a)`. `self` is not among them, because it is an
// operand itself.
bool is_keyword_before_expr(const Ident& id) {
    static constexpr std::array<std::string_view, 24> kWords = {
        "as",   "break", "const", "continue", "dyn",    "else",  "enum",   "extern",
        "fn",   "for",   "if",    "impl",     "in",     "let",   "loop",   "match",
        "move", "mut",   "pub",   "return",   "static", "struct", "where", "while"};
    if (id.raw) return false;
    for (auto w : kWords)
        if (id.text == w) return true;
    return false;
}

// True for `0` and `12`, where a following `.` could be read as part of the number; false for
// `1.5` or `2e3`. A suffix digit counts too, so `1u8` only gains a harmless blank.
bool ends_in_digit(const std::string& text) {
    return !text.empty() && text.back() >= '0' && text.back() <= '9' &&
           text.find_first_of(".eE\"'") == std::string::npos;
}

std::string ident_text(const Ident& id) { return id.raw ? "r#" + id.text : id.text; }

// Whether the previous tree ends an operand, so that a following & * - ! is binary.
bool ends_operand(const TokenTree* prev) {
    // Nothing before the mark means that a stream starts here, so the mark is a prefix.
    if (!prev) return false;
    if (prev->literal()) return true;
    if (const Ident* id = prev->ident()) return !is_keyword_before_expr(*id);
    // A brace body ends a statement rather than an operand, so in `{ a } -1` the `-` is a prefix.
    if (const Group* g = prev->group()) return g->delimiter != Delimiter::Brace;
    return false;
}

class Printer {
public:
    explicit Printer(bool layout) : layout_(layout) {}

    void stream(const TokenStream& s) {
        // Each nested stream starts without neighbours, so no blank follows an opening `(` or `[`.
        const TokenTree* prev = nullptr;
        const TokenTree* prev2 = nullptr;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const TokenTree& t = s[i];
            if (prev) separate(*prev, prev2, t);
            tree(t);
            if (layout_ && ends_line(s, i)) newline();
            prev2 = prev;
            prev = &t;
        }
    }

    // Moves the text out, so a Printer serves for one run.
    std::string take() { return std::move(out_); }

private:
    void tree(const TokenTree& t) {
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Ident>) out_ += ident_text(x);
                else if constexpr (std::is_same_v<T, Punct>) out_.push_back(x.ch);
                else if constexpr (std::is_same_v<T, Literal>) out_ += x.text;
                else group(x);
            },
            t.variant());
        at_line_start_ = false;
    }

    void group(const Group& g) {
        // A group without delimiters leaves no mark in the text; only its content is printed.
        if (g.delimiter == Delimiter::None) {
            stream(g.stream);
            return;
        }
        out_.push_back(open_char(g.delimiter));
        if (g.delimiter == Delimiter::Brace && !g.stream.is_empty()) {
            if (layout_ && multiline(g.stream)) {
                ++depth_;
                newline();
                stream(g.stream);
                // Lowered before the last newline, so that the closing brace lines up with the
                // outer level: `{ x; }` puts `x;` four blanks further in than `}`.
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

    // Matches the bracket group of `#[a]` and also that of `#![a]`.
    static bool is_outer_attr_end(const TokenStream& s, std::size_t i) {
        if (!s[i].is_group(Delimiter::Bracket) || i == 0) return false;
        if (s[i - 1].is_punct('#')) return true;
        return i >= 2 && s[i - 1].is_punct('!') && s[i - 2].is_punct('#');
    }

    bool ends_line(const TokenStream& s, std::size_t i) const {
        if (depth_ == 0 && !top_level_lines_) return false;
        // The last tree breaks no line here: group() does so before its closing brace, and
        // top-level text ends without a newline.
        if (i + 1 >= s.size()) return false;
        const TokenTree& t = s[i];
        const TokenTree& next = s[i + 1];
        if (t.is_punct(';')) return true;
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

    // The first rule that matches decides, so the order counts: a joint mark always glues, then
    // come rules on the previous token, then on the next one. Whatever no rule claims gets one
    // blank.
    void separate(const TokenTree& prev, const TokenTree* prev2, const TokenTree& t) {
        if (at_line_start_) return;
        if (const Punct* p = prev.punct()) {
            if (p->spacing == Spacing::Joint) return;
            // Two marks written together would lex as one joint pair; keep
            // them apart unless nothing can combine them.
            if (const Punct* q = t.punct()) {
                bool harmless = q->ch == ',' || q->ch == ';' || q->ch == '\'' ||
                                (p->ch == '#' && q->ch == '!');
                if (!harmless) {
                    // In `a & &b` the two lone marks would otherwise read as `&&`.
                    out_.push_back(' ');
                    return;
                }
            }
            if (p->ch == '#' || p->ch == '$') return;
            if (p->ch == '.') return;
            // In `a::b` the second `:` is not joint itself, so only the joint `:` before it shows
            // that `b` must follow closely; in `x: T` prev2 is `x`, and the blank stays.
            if (p->ch == ':' && prev2 && prev2->is_punct(':') &&
                prev2->punct()->spacing == Spacing::Joint)
                return;  // the second mark of "::"

            if (p->ch == '!' && prev2 && prev2->is_punct('#')) return;
            // In `a = -b` prev2 is `=`, which ends no operand, so `-` is glued to `b`. In `a - b`
            // prev2 is `a`, and the blank is kept.
            if ((p->ch == '&' || p->ch == '*' || p->ch == '-' || p->ch == '!') &&
                !ends_operand(prev2) && !t.group())
                return;
            if (p->ch == '!' && ends_operand(prev2) && t.group() &&
                !t.is_group(Delimiter::Brace))
                return;  // macro call: name!(...) or name![...]
        }
        if (const Punct* q = t.punct()) {
            // `x.0 .1`: an integer written against a "." would lex as a float.
            if (q->ch == '.' && prev.literal() && ends_in_digit(prev.literal()->text)) {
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
            // Parentheses and brackets join what they call or index: `f(x)`, `f()[0]`,
            // `f::<T>(x)`. After a listed keyword or a brace body they stand apart.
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
        out_.append(static_cast<std::size_t>(depth_) * 4, ' ');
        // Makes separate() add nothing before the next token, which already has its indentation.
        at_line_start_ = true;
    }

    void trim_trailing_blank() {
        while (!out_.empty() && out_.back() == ' ') out_.pop_back();
    }

    std::string out_;
    bool layout_;
    bool top_level_lines_ = true;
    bool at_line_start_ = true;
    // Counts only brace bodies that are laid out on several lines; each level indents by four
    // blanks.
    int depth_ = 0;
};

}  // namespace

std::string to_source(const TokenStream& stream) {
    Printer p(true);
    p.stream(stream);
    return p.take();
}

std::string to_compact_source(const TokenStream& stream) {
    Printer p(false);
    p.stream(stream);
    return p.take();
}

}  // namespace tarvo::syntax
