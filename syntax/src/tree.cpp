/*
 * Builds a syntax tree beside the tokens it describes and answers queries on it. Parsing copies
 * the tokens, indexes them in a TokenBuffer and lets a recognizer record nodes in one flat array,
 * where a node comes after its descendants and subtree_start tells where these begin. Walks over
 * roots and children are therefore index jumps from the back. A node's tokens are rebuilt from its
 * entry range [begin, end); the debug text first puts a placeholder in each child's place, then
 * fills it with the child's own text by recursion.
 */
#include "tarvo/syntax/tree.hpp"

#include <algorithm>

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

namespace {

// Kinds printed in parentheses by debug_structure: the operators, whose
// grouping is what a structure shows.
bool tree_is_operator(NodeKind k) {
    switch (k) {
        case NodeKind::ExprAssign:
        case NodeKind::ExprAwait:
        case NodeKind::ExprBinary:
        case NodeKind::ExprBreak:
        case NodeKind::ExprCall:
        case NodeKind::ExprCast:
        case NodeKind::ExprClosure:
        case NodeKind::ExprField:
        case NodeKind::ExprIndex:
        case NodeKind::ExprLet:
        case NodeKind::ExprMethodCall:
        case NodeKind::ExprRange:
        case NodeKind::ExprRawAddr:
        case NodeKind::ExprReference:
        case NodeKind::ExprReturn:
        case NodeKind::ExprTry:
        case NodeKind::ExprUnary:
        case NodeKind::PatOr:
        case NodeKind::PatRange:
        case NodeKind::PatReference:
        case NodeKind::TypeReference:
        case NodeKind::TypePtr:
        case NodeKind::TypeTraitObject:
        case NodeKind::TypeImplTrait:
            return true;
        default:
            return false;
    }
}

// Indexed by the value of a NodeKind, so the names must stand in the order of the enum.
constexpr const char* kTreeKindNames[] = {
    "ExprArray",  "ExprAssign",      "ExprAsync",     "ExprAwait",      "ExprBinary",
    "ExprBlock",  "ExprBreak",       "ExprCall",      "ExprCast",       "ExprClosure",
    "ExprConst",  "ExprContinue",    "ExprField",     "ExprForLoop",    "ExprGroup",
    "ExprIf",     "ExprIndex",       "ExprInfer",     "ExprLet",        "ExprLit",
    "ExprLoop",   "ExprMacro",       "ExprMatch",     "ExprMethodCall", "ExprParen",
    "ExprPath",   "ExprRange",       "ExprRawAddr",   "ExprReference",  "ExprRepeat",
    "ExprReturn", "ExprStruct",      "ExprTry",       "ExprTuple",      "ExprUnary",
    "ExprUnsafe", "ExprWhile",       "MatchArm",      "Block",          "StmtLocal",
    "StmtItem",   "StmtExpr",        "StmtMacro",     "StmtEmpty",      "PatIdent",
    "PatLit",     "PatMacro",        "PatOr",         "PatParen",       "PatPath",
    "PatRange",   "PatReference",    "PatRest",       "PatSlice",       "PatStruct",
    "PatTuple",   "PatTupleStruct",  "PatTyped",      "PatWild",        "TypeArray",
    "TypeBareFn", "TypeGroup",       "TypeImplTrait", "TypeInfer",      "TypeMacro",
    "TypeNever",  "TypeParen",       "TypePath",      "TypePtr",        "TypeReference",
    "TypeSlice",  "TypeTraitObject", "TypeTuple",
};
// Checks the count only, and relies on TypeTuple being the last kind; two swapped names would go
// unnoticed.
static_assert(sizeof(kTreeKindNames) / sizeof(kTreeKindNames[0]) ==
              static_cast<std::size_t>(NodeKind::TypeTuple) + 1);

const std::string kTreePlaceholder = "tarvo_tree_child_";

// The trees of entries [begin, end), with each child's range replaced by a
// placeholder identifier numbered in order.
TokenStream tree_tokens_with_holes(const TokenBuffer& buffer, std::uint32_t begin,
                                   std::uint32_t end, const std::vector<SyntaxNode>& holes,
                                   std::size_t& next_hole) {
    TokenStream out;
    std::uint32_t k = begin;
    while (k < end) {
        if (next_hole < holes.size() && holes[next_hole].begin == k && holes[next_hole].end > k) {
            out.push(Ident{kTreePlaceholder + std::to_string(next_hole), false, {}});
            // Jumps over all the child's entries, including whole groups within it.
            k = holes[next_hole].end;
            ++next_hole;
            continue;
        }
        const TokenTree* t = buffer.tree_at(k);
        if (!t) {
            ++k;
            continue;
        }
        if (const Group* g = t->group()) {
            // The content of a group lies between its own entry and its closing one: with the
            // group at 3 and the close at 6, the recursion covers 4 and 5, and the walk resumes at
            // 7.
            std::uint32_t close = buffer.group_end(k);
            Group copy{g->delimiter, tree_tokens_with_holes(buffer, k + 1, close, holes, next_hole),
                       g->span, g->span_open, g->span_close};
            out.push(std::move(copy));
            k = close + 1;
            continue;
        }
        out.push(*t);
        ++k;
    }
    return out;
}

// Token text for debug_structure: a plain, stable layout of its own (one
// space between tokens, none inside joint punctuation, after an opening or
// before a closing delimiter, before `,` `;` `.` `?`, after `.`, before the
// parentheses or brackets of a call or an index, nor after a prefix mark
// that opens the node) so that structures read like the source.
struct TreeText {
    std::string out;
    bool glue = true;  // no space before the next token

    static bool tight_before(const TokenTree& t) {
        const Punct* p = t.punct();
        return p && (p->ch == ',' || p->ch == ';' || p->ch == '.' || p->ch == '?');
    }
    // A blank is left out either because the token before asked for it (`glue`) or because this
    // one does (`tight`). `glue` is cleared here, so a caller that wants the next token close must
    // set it after the call.
    void word(const std::string& text, bool tight) {
        if (!glue && !tight) out += ' ';
        out += text;
        glue = false;
    }
    void stream(const TokenStream& s, bool node_start) {
        // Whether the previous token could be called or indexed, which pulls a following `(` or
        // `[` close: `f(x)`, `a[0]`.
        bool prev_callee = false;
        // The previous mark when the next token's spacing may depend on it, otherwise 0.
        char prev_mark = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const TokenTree& t = s[i];
            if (const Group* g = t.group()) {
                bool brace = g->delimiter == Delimiter::Brace;
                // After a lone `!` even a brace is written close, as in `m!{ a }`.
                bool call = (prev_callee && !brace) || prev_mark == '!';
                char open = open_char(g->delimiter), close = close_char(g->delimiter);
                if (open) word(std::string(1, open), call);
                // Braces keep a blank inside, other delimiters do not: `{ a }` but `(a)`. An empty
                // pair of braces stays `{}`.
                glue = !brace;
                stream(g->stream, false);
                if (close) {
                    if (brace && !g->stream.is_empty()) out += ' ';
                    out += close;
                    glue = false;
                }
                prev_callee = true;
                prev_mark = 0;
            } else if (const Punct* p = t.punct()) {
                bool joint = p->spacing == Spacing::Joint;
                // In `a::b` the first `:` is joint and the second finds it in prev_mark, so all
                // four tokens are glued. The lone `:` of `x: T` is neither, and comes out as `x :
                // T`.
                bool path_sep = p->ch == ':' && (joint || prev_mark == ':');
                word(std::string(1, p->ch), tight_before(t) || (path_sep && joint));
                // Only the first token of a node can be a prefix, so `-a` is glued while the `-`
                // of `a - b` keeps its blanks.
                bool prefix = node_start && i == 0 &&
                              (p->ch == '-' || p->ch == '!' || p->ch == '*' || p->ch == '&');
                // Holds `..` and `..=` together with what follows them. prev_mark stays `.` after
                // the second mark, so that the `=` is still recognised as part of the range.
                bool range = prev_mark == '.' && (p->ch == '.' || p->ch == '=');
                glue = joint || p->ch == '.' || prefix || path_sep || range;
                prev_callee = false;
                prev_mark = joint ? p->ch : (range ? '.' : 0);
                if (p->ch == '!' && !joint) prev_mark = '!';
            } else if (const Ident* id = t.ident()) {
                word((id->raw ? "r#" : "") + id->text, false);
                prev_callee = true;
                prev_mark = 0;
            } else if (const Literal* l = t.literal()) {
                word(l->text, false);
                prev_callee = true;
                prev_mark = 0;
            }
        }
    }
};

}  // namespace

// There is no range check: `kind` must be one of the enumerators.
const char* node_kind_name(NodeKind kind) {
    return kTreeKindNames[static_cast<std::size_t>(kind)];
}

Result<SyntaxTree, Error> SyntaxTree::parse(const TokenStream& tokens, Span call_site,
                                            Recognizer recognize) {
    SyntaxTree tree;
    tree.tokens_ = std::make_unique<TokenStream>(tokens);
    // The buffer is built from the tree's own copy of the tokens, not from the argument, so the
    // tokens must be stored first.
    tree.buffer_ = std::make_unique<TokenBuffer>(*tree.tokens_, call_site);
    tree.nodes_ = std::make_unique<SyntaxNodes>();
    ParseStream input(tree.buffer_->begin(), call_site, 0, tree.nodes_.get());
    // The recognizer must consume the whole input, as leftover tokens fail check_end. That test
    // runs only after a success, so an earlier error is the one reported.
    if (!recognize(input) || !input.check_end()) return err(input.take_error());
    return tree;
}

std::vector<std::uint32_t> SyntaxTree::roots() const {
    std::vector<std::uint32_t> out;
    // The last node is a root, and the one just before its subtree is the previous root. With five
    // nodes, where node 4 starts at 3 and node 2 at 0, this collects 4 and 2, and the reversal
    // gives 2, 4.
    for (std::uint32_t i = nodes().size(); i > 0;) {
        --i;
        out.push_back(i);
        i = nodes()[i].subtree_start;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<std::uint32_t> SyntaxTree::children(std::uint32_t i) const {
    std::vector<std::uint32_t> out;
    std::uint32_t start = nodes()[i].subtree_start;
    // The same backward jumps as in roots(), kept within this node's subtree. A leaf has
    // subtree_start equal to its own index, so the loop does not run.
    for (std::uint32_t j = i; j > start;) {
        --j;
        out.push_back(j);
        j = nodes()[j].subtree_start;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

TokenStream SyntaxTree::tokens(std::uint32_t i) const {
    // With no holes the walk replaces nothing and gives the node's full tokens.
    std::vector<SyntaxNode> none;
    std::size_t next = 0;
    return tree_tokens_with_holes(*buffer_, nodes()[i].begin, nodes()[i].end, none, next);
}

// Descendants come before their parent in the array, so of two nested nodes of one kind the inner
// is found first. The result is an index, or -1 when the kind does not occur.
long SyntaxTree::find(NodeKind kind) const {
    for (std::uint32_t root : roots()) {
        for (std::uint32_t j = nodes()[root].subtree_start; j <= root; ++j) {
            if (nodes()[j].kind == kind) return static_cast<long>(j);
        }
    }
    return -1;
}

std::string SyntaxTree::debug_structure(std::uint32_t i) const {
    std::vector<SyntaxNode> holes;
    std::vector<std::uint32_t> kids = children(i);
    // Children come in source order, as the token walk requires, and the position in `kids` is the
    // number in the placeholder.
    for (std::uint32_t c : kids)
        holes.push_back(nodes()[c]);
    std::size_t next = 0;
    TreeText printer;
    printer.stream(tree_tokens_with_holes(*buffer_, nodes()[i].begin, nodes()[i].end, holes, next),
                   true);
    std::string text = std::move(printer.out);
    // Fill the holes from the last, so that `_1` is not taken for `_10`.
    for (std::size_t h = kids.size(); h-- > 0;) {
        std::string name = kTreePlaceholder + std::to_string(h);
        auto at = text.find(name);
        // The recursion returns text whose own placeholders are already filled, so the numbering
        // can restart at 0 in each node without a clash.
        if (at != std::string::npos) text.replace(at, name.size(), debug_structure(kids[h]));
    }
    // For `a + b * c` the inner product becomes `(b * c)` and the whole `(a + (b * c))`, which
    // makes the precedence visible.
    return tree_is_operator(nodes()[i].kind) ? "(" + text + ")" : text;
}

std::string SyntaxTree::debug_structure() const {
    std::string out;
    for (std::uint32_t r : roots()) {
        if (!out.empty()) out += ' ';
        out += debug_structure(r);
    }
    return out;
}

}  // namespace tarvo::syntax
