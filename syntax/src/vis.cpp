/*
 * Reads an optional `pub` or `pub(...)` into a Visibility and prints it back as tokens. vis_into
 * takes the parentheses only once is_restriction has accepted their content; otherwise the group
 * stays in the stream for the caller. The stored parts decide the kind: no `pub` is inherited,
 * `pub` alone is public, and `pub` with `paren` is restricted.
 */
#include "tarvo/syntax/vis.hpp"

#include "grammar_internal.hpp"
#include "node_parse.hpp"

namespace tarvo::syntax {

namespace {

// The inside of `pub(...)` is a restriction only in these shapes; anything
// else (a tuple field's type) is not ours.
bool is_restriction(const ParseStream& inside) {
    if (inside.peek_keyword("in")) return true;
    bool word =
        inside.peek_keyword("crate") || inside.peek_keyword("self") || inside.peek_keyword("super");
    // `(crate)` is a restriction; `(crate::A)` is not, because more follows the word.
    return word && inside.cursor().skip().eof();
}

}  // namespace

Check detail::vis_into(ParseStream& input, Visibility& vis) {
    if (!input.peek_keyword("pub")) return Unit{};
    input.take_ident(vis.pub);
    auto group = input.cursor().group(Delimiter::Parenthesis);
    if (!group) return Unit{};
    ParseStream peek(group.inside, input.call_site(), input.depth() + 1);
    if (!is_restriction(peek)) return Unit{};
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Parenthesis, g));
    vis.paren = g.delim;
    vis.path.emplace();
    if (g.content.peek_keyword("in")) {
        g.content.take_ident(vis.in);
        TARVO_TRY_UNIT(path_into(g.content, PathStyle::Mod, *vis.path));
    } else {
        // The one-word form is stored as a path with a single segment.
        vis.path->segments.emplace_back();
        g.content.take_ident(vis.path->segments.back().ident);
    }
    return g.content.check_end();
}

Visibility::Kind Visibility::kind() const {
    if (!pub) return Kind::Inherited;
    return paren ? Kind::Restricted : Kind::Public;
}

void Visibility::to_tokens(TokenStream& out) const {
    if (!pub) return;
    detail::push_ident(out, *pub);
    if (!paren) return;
    TokenStream inside;
    detail::push_ident(inside, in);
    syntax::to_tokens(path, inside);
    paren->surround(out, std::move(inside));
}

Visibility::Visibility(Visibility&& other) noexcept = default;
Visibility::~Visibility() = default;

}  // namespace tarvo::syntax
