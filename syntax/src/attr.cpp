#include "tarvo/syntax/attr.hpp"

#include "grammar_internal.hpp"
#include "opaque.hpp"

namespace tarvo::syntax {

namespace {

bool peek_any_group(const ParseStream& input) {
    return input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::Bracket) ||
           input.peek_group(Delimiter::Brace);
}

Result<GroupContent, Error> parse_any_group(ParseStream& input) {
    if (input.peek_group(Delimiter::Bracket)) return input.parse_group(Delimiter::Bracket);
    if (input.peek_group(Delimiter::Brace)) return input.parse_group(Delimiter::Brace);
    return input.parse_group(Delimiter::Parenthesis);
}

MetaNameValue make_name_value(Path path, PunctSeq eq, MetaValue value) {
    MetaNameValue nv;
    nv.path = std::move(path);
    nv.eq = std::move(eq);
    nv.value = std::move(value);
    return nv;
}

// The value is delimited by the expression grammar and kept as its tokens.
Result<MetaValue, Error> parse_value(ParseStream& input) {
    if (input.skips_bodies()) {
        TokenStream value =
            opaque::take_until(input, opaque::Angles::Turbofish,
                               [](const ParseStream& s) { return s.peek_punct(","); });
        if (value.is_empty()) return err(input.error("expected an expression"));
        MetaValue v;
        v.tokens = std::move(value);
        return v;
    }
    Cursor start = input.cursor();
    if (!grammar::expr(input)) return err(input.take_error());
    MetaValue v;
    v.tokens = input.tokens_since(start);
    return v;
}

}  // namespace

std::optional<Lit> MetaValue::lit() const {
    if (tokens.size() != 1) return std::nullopt;
    const TokenTree& t = tokens[0];
    if (const Literal* l = t.literal()) return Lit{*l};
    if (t.is_ident("true") || t.is_ident("false")) return Lit{*t.ident()};
    return std::nullopt;
}

std::optional<LitStr> MetaValue::lit_str() const {
    auto l = lit();
    return l ? l->str() : std::nullopt;
}

Span MetaValue::span() const {
    return tokens.is_empty() ? Span{} : tokens[0].span();
}

void MetaList::to_tokens(TokenStream& out) const {
    path.to_tokens(out);
    delim.surround(out, tokens);
}

Result<MetaNameValue, Error> MetaNameValue::parse(ParseStream& input) {
    TARVO_TRY(Path path, Path::parse_meta(input));
    TARVO_TRY(PunctSeq eq, input.parse_punct("="));
    TARVO_TRY(MetaValue value, parse_value(input));
    return make_name_value(std::move(path), eq, std::move(value));
}

void MetaNameValue::to_tokens(TokenStream& out) const {
    path.to_tokens(out);
    eq.to_tokens(out);
    value.to_tokens(out);
}

Result<Meta, Error> Meta::parse(ParseStream& input) {
    TARVO_TRY(Path path, Path::parse_meta(input));
    if (peek_any_group(input)) {
        TARVO_TRY(GroupContent g, parse_any_group(input));
        MetaList list;
        list.path = std::move(path);
        list.delim = g.delim;
        list.tokens = g.content.take_rest();
        return Meta(std::move(list));
    }
    if (input.peek_punct("=") && !input.peek_punct("==") && !input.peek_punct("=>")) {
        PunctSeq eq = input.parse_punct("=").value();
        TARVO_TRY(MetaValue value, parse_value(input));
        return Meta(make_name_value(std::move(path), eq, std::move(value)));
    }
    return Meta(std::move(path));
}

const Path& Meta::path() const {
    return tarvo::visit(
        [](const auto& m) -> const Path& {
            if constexpr (std::is_same_v<std::decay_t<decltype(m)>, Path>)
                return m;
            else
                return m.path;
        },
        value);
}

namespace {

// require_list's error, on its own cold path.
[[gnu::cold]] Error list_wanted(const Meta& meta, std::string_view prefix) {
    std::string path = meta.path().to_string();
    if (const MetaNameValue* nv = meta.name_value())
        return Error::at(nv->eq.span(),
                         join({"expected parentheses: ", prefix, "[", path, "(...)]"}));
    return Error::spanned(
        tokens_of(meta.path()), Span{},
        join({"expected attribute arguments in parentheses: ", prefix, "[", path, "(...)]"}));
}

}  // namespace

Result<const MetaList*, Error> Meta::require_list(std::string_view prefix) const {
    if (const MetaList* l = list()) return l;
    return err(list_wanted(*this, prefix));
}

void Meta::to_tokens(TokenStream& out) const {
    tarvo::visit([&out](const auto& m) { m.to_tokens(out); }, value);
}

Result<const MetaList*, Error> Attribute::require_list() const {
    return meta.require_list(bang ? "#!" : "#");
}

bool Attribute::peek_outer(const ParseStream& input) {
    return input.peek_punct("#") && input.peek_group(Delimiter::Bracket, 1);
}

bool Attribute::peek_inner(const ParseStream& input) {
    return input.peek_punct("#") && input.peek_punct("!", 1) &&
           input.peek_group(Delimiter::Bracket, 2);
}

Result<Attribute, Error> Attribute::parse(ParseStream& input) {
    TARVO_TRY(PunctSeq pound, input.parse_punct("#"));
    std::optional<Punct> bang;
    if (auto b = input.eat_punct("!")) bang = b->marks[0];
    TARVO_TRY(GroupContent g, input.parse_group(Delimiter::Bracket));
    TARVO_TRY(Meta meta, Meta::parse(g.content));
    TARVO_TRY(Unit end, g.content.expect_end());
    (void)end;
    Attribute attr;
    attr.pound = pound.marks[0];
    attr.bang = bang;
    attr.bracket = g.delim;
    attr.meta = std::move(meta);
    return attr;
}

Result<Unit, Error> Attribute::parse_outer_into(ParseStream& input, std::vector<Attribute>& out) {
    while (peek_outer(input)) {
        TARVO_TRY(Attribute a, parse(input));
        out.push_back(std::move(a));
    }
    return Unit{};
}

Result<Unit, Error> Attribute::parse_inner_into(ParseStream& input, std::vector<Attribute>& out) {
    while (peek_inner(input)) {
        TARVO_TRY(Attribute a, parse(input));
        out.push_back(std::move(a));
    }
    return Unit{};
}

Result<std::vector<Attribute>, Error> Attribute::parse_outer(ParseStream& input) {
    std::vector<Attribute> attrs;
    TARVO_TRY_UNIT(parse_outer_into(input, attrs));
    return attrs;
}

Result<std::vector<Attribute>, Error> Attribute::parse_inner(ParseStream& input) {
    std::vector<Attribute> attrs;
    TARVO_TRY_UNIT(parse_inner_into(input, attrs));
    return attrs;
}

Attribute Attribute::clone() const {
    Attribute copy;
    copy.pound = pound;
    copy.bang = bang;
    copy.bracket = bracket;
    if (const MetaList* l = meta.list()) {
        MetaList list;
        list.path = l->path;
        list.delim = l->delim;
        list.tokens = l->tokens;
        copy.meta = Meta(std::move(list));
    } else if (const MetaNameValue* nv = meta.name_value()) {
        MetaValue value;
        value.tokens = nv->value.tokens;
        copy.meta = Meta(make_name_value(nv->path, nv->eq, std::move(value)));
    } else {
        copy.meta = Meta(*meta.path_only());
    }
    return copy;
}

void Attribute::to_tokens(TokenStream& out) const {
    out.push(pound);
    if (bang) out.push(*bang);
    bracket.surround(out, tokens_of(meta));
}

Attribute::Attribute() = default;
Attribute::Attribute(Attribute&& other) noexcept = default;
Attribute& Attribute::operator=(Attribute&& other) noexcept = default;
Attribute::~Attribute() = default;

Meta::Meta() = default;
Meta::Meta(Path path) : value(std::move(path)) {}
Meta::Meta(MetaList list) : value(std::move(list)) {}
Meta::Meta(MetaNameValue name_value) : value(std::move(name_value)) {}
Meta::Meta(Meta&& other) noexcept = default;
Meta& Meta::operator=(Meta&& other) noexcept = default;
Meta::~Meta() = default;

MetaList::MetaList() = default;
MetaList::MetaList(MetaList&& other) noexcept = default;
MetaList& MetaList::operator=(MetaList&& other) noexcept = default;
MetaList::~MetaList() = default;

MetaNameValue::MetaNameValue() = default;
MetaNameValue::MetaNameValue(MetaNameValue&& other) noexcept = default;
MetaNameValue& MetaNameValue::operator=(MetaNameValue&& other) noexcept = default;
MetaNameValue::~MetaNameValue() = default;

MetaValue::MetaValue() = default;
MetaValue::MetaValue(MetaValue&& other) noexcept = default;
MetaValue& MetaValue::operator=(MetaValue&& other) noexcept = default;
MetaValue::~MetaValue() = default;

}  // namespace tarvo::syntax

namespace tarvo::syntax::grammar {

Check outer_attrs(ParseStream& input) {
    if (!Attribute::peek_outer(input)) return Unit{};
    auto attrs = Attribute::parse_outer(input);
    if (!attrs) return input.fail(std::move(attrs).error());
    return Unit{};
}

Check inner_attrs(ParseStream& input) {
    if (!Attribute::peek_inner(input)) return Unit{};
    auto attrs = Attribute::parse_inner(input);
    if (!attrs) return input.fail(std::move(attrs).error());
    return Unit{};
}

bool peek_outer_attr(const ParseStream& input) {
    return Attribute::peek_outer(input);
}

}  // namespace tarvo::syntax::grammar
