#include "tarvo/syntax/vis.hpp"

namespace tarvo::syntax {

namespace {

// The inside of `pub(...)` is a restriction only in these shapes; anything
// else (a tuple field's type) is not ours.
bool is_restriction(const ParseStream& inside) {
    if (inside.peek_keyword("in")) return true;
    bool word =
        inside.peek_keyword("crate") || inside.peek_keyword("self") || inside.peek_keyword("super");
    return word && inside.cursor().skip().eof();
}

}  // namespace

Result<Visibility, Error> Visibility::parse(ParseStream& input) {
    Visibility vis;
    auto pub = input.eat_keyword("pub");
    if (!pub) return vis;
    vis.pub = std::move(pub);
    auto group = input.cursor().group(Delimiter::Parenthesis);
    if (!group) return vis;
    ParseStream peek(group.inside, input.call_site(), input.depth() + 1);
    if (!is_restriction(peek)) return vis;
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Parenthesis));
    vis.paren = g.delim;
    if (auto in = g.content.eat_keyword("in")) {
        vis.in = std::move(in);
        TARVO_TRY(Path path, Path::parse_style(g.content, PathStyle::Mod));
        vis.path = std::move(path);
    } else {
        TARVO_TRY(Ident word, g.content.parse_ident_any());
        Path path;
        path.segments.push_back(PathSegment(std::move(word)));
        vis.path = std::move(path);
    }
    TARVO_TRY(Unit end, g.content.expect_end());
    (void)end;
    return vis;
}

Visibility::Kind Visibility::kind() const {
    if (!pub) return Kind::Inherited;
    return paren ? Kind::Restricted : Kind::Public;
}

void Visibility::to_tokens(TokenStream& out) const {
    if (!pub) return;
    out.push(*pub);
    if (!paren) return;
    TokenStream inside;
    syntax::to_tokens(in, inside);
    syntax::to_tokens(path, inside);
    paren->surround(out, std::move(inside));
}

Visibility::Visibility() = default;
Visibility::Visibility(Visibility&& other) noexcept = default;
Visibility& Visibility::operator=(Visibility&& other) noexcept = default;
Visibility::~Visibility() = default;

}  // namespace tarvo::syntax
