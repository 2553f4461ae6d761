#include "tarvo/tokens/print_check.hpp"

#include <cstddef>
#include <vector>

namespace tarvo::syntax {
namespace {

// One token of a stream read flat, as the text shows it.
struct PrintedToken {
    enum class Kind { Open, Close, Ident, Punct, Literal };
    Kind kind = Kind::Ident;
    std::string text;  // identifier (r# for raw), literal, mark, or the delimiter
    bool joint = false;
    bool either = false;  // a mark whose spacing may come back either way
};

bool same_printed(const PrintedToken& want, const PrintedToken& got) {
    return want.kind == got.kind && want.text == got.text &&
           (want.either || want.joint == got.joint);
}

// Reading text turns CR LF into LF, so a literal that holds a CR before a
// line break (in the whitespace after a `\` at a line's end, the only place
// where the language lets a CR stand in a literal) cannot be written so that
// it reads back with it: compared without such CRs.
std::string without_cr_before_lf(const std::string& text) {
    if (text.find('\r') == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            std::size_t j = text.find_first_not_of('\r', i);
            if (j != std::string::npos && text[j] == '\n') {
                i = j - 1;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

void flatten_printed(const TokenStream& s, std::vector<PrintedToken>& out) {
    for (const TokenTree& t : s) {
        if (const Group* g = t.group()) {
            if (g->delimiter == Delimiter::None) {
                flatten_printed(g->stream, out);
                continue;
            }
            out.push_back({PrintedToken::Kind::Open, std::string(1, open_char(g->delimiter))});
            flatten_printed(g->stream, out);
            out.push_back({PrintedToken::Kind::Close, std::string(1, close_char(g->delimiter))});
        } else if (const Ident* id = t.ident()) {
            out.push_back({PrintedToken::Kind::Ident, (id->raw ? "r#" : "") + id->text});
        } else if (const Punct* p = t.punct()) {
            out.push_back(
                {PrintedToken::Kind::Punct, std::string(1, p->ch), p->spacing == Spacing::Joint});
        } else {
            out.push_back({PrintedToken::Kind::Literal, without_cr_before_lf(t.literal()->text)});
        }
    }
}

// The spacing that printing and lexing must give, decided by the next token.
void settle_spacing(std::vector<PrintedToken>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        PrintedToken& t = tokens[i];
        if (t.kind != PrintedToken::Kind::Punct) continue;
        const PrintedToken* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
        char ch = t.text[0];
        if (!next || next->kind != PrintedToken::Kind::Punct) {
            t.joint = t.joint && ch == '\'' && next && next->kind == PrintedToken::Kind::Ident;
            continue;
        }
        char n = next->text[0];
        bool comment = ch == '/' && (n == '/' || n == '*');
        // The quote of a lifetime is part of a name for the lexer: nothing
        // before it is joint.
        t.either = !t.joint && (n == ',' || n == ';' || (ch == '#' && n == '!'));
        t.joint = t.joint && !comment && n != '\'';
    }
}

std::vector<PrintedToken> printed_tokens(const TokenStream& s) {
    std::vector<PrintedToken> out;
    flatten_printed(s, out);
    return out;
}

std::string describe_printed(const std::vector<PrintedToken>& tokens, std::size_t i) {
    if (i >= tokens.size()) return "the end";
    const PrintedToken& t = tokens[i];
    std::string s = "`" + t.text + "`";
    if (t.kind == PrintedToken::Kind::Punct) s += t.joint ? " joint" : " alone";
    return s;
}

}  // namespace

std::optional<std::string> printed_difference(const TokenStream& original,
                                              const TokenStream& relexed) {
    std::vector<PrintedToken> a = printed_tokens(original);
    settle_spacing(a);
    std::vector<PrintedToken> b = printed_tokens(relexed);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && same_printed(a[i], b[i]))
        ++i;
    if (i == a.size() && i == b.size()) return std::nullopt;
    std::string before;
    for (std::size_t j = i > 4 ? i - 4 : 0; j < i; ++j)
        before += a[j].text + " ";
    return "token " + std::to_string(i) + " (after " + before + "): " + describe_printed(a, i) +
           " came back as " + describe_printed(b, i);
}

}  // namespace tarvo::syntax
