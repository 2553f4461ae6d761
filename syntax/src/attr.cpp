/*
 * Parses and prints attributes, `#[...]` and `#![...]`, whose inside is a path alone, a path with
 * a delimited group, or `path = value`. Control runs from attrs_into, which loops while the next
 * tokens look like the wanted style, through attr_into to meta_into, which picks the form once the
 * path is read. These helpers fill an object the caller supplies and return a Check. List
 * arguments and values are kept as tokens, so printing replays them, and readings such as
 * MetaValue::lit are worked out on demand.
 */
#include "tarvo/syntax/attr.hpp"

#include "grammar_internal.hpp"
#include "node_parse.hpp"
#include "opaque.hpp"

namespace tarvo::syntax {

namespace {

bool peek_any_group(const ParseStream& input) {
    return input.peek_group(Delimiter::Parenthesis) || input.peek_group(Delimiter::Bracket) ||
           input.peek_group(Delimiter::Brace);
}

// With no group next, the last line's parenthesis check is the one that reports the error.
Check attr_any_group(ParseStream& input, GroupContent& g) {
    if (input.peek_group(Delimiter::Bracket)) return input.check_group(Delimiter::Bracket, g);
    if (input.peek_group(Delimiter::Brace)) return input.check_group(Delimiter::Brace, g);
    return input.check_group(Delimiter::Parenthesis, g);
}

// The value is delimited by the expression grammar and kept as its tokens.
Check attr_value(ParseStream& input, MetaValue& value) {
    // In this mode the value is only cut at a comma, not checked as an expression. `a = , b` would
    // give an empty value without complaint, hence the explicit test for emptiness.
    if (input.skips_bodies()) {
        value.tokens = opaque::take_until(input, opaque::Angles::Turbofish,
                                          [](const ParseStream& s) { return s.peek_punct(','); });
        if (value.tokens.is_empty()) return input.fail("expected an expression");
        return Unit{};
    }
    // Taken before the grammar advances the stream: the value is whatever lies between this
    // position and the one after the expression.
    Cursor start = input.cursor();
    TARVO_TRY_UNIT(grammar::expr(input));
    value.tokens = input.tokens_since(start);
    return Unit{};
}

Check attr_name_value(ParseStream& input, MetaNameValue& nv) {
    TARVO_TRY_UNIT(detail::meta_path_into(input, nv.path));
    if (!input.peek_punct('=')) return input.fail("expected `=`");
    nv.eq = *input.eat_punct("=");
    return attr_value(input, nv.value);
}

}  // namespace

// The meta item's form is told after its path, and its parts are then
// filled in place: the path moves once, into the form it belongs to.
Check detail::meta_into(ParseStream& input, Meta& meta) {
    Path path;
    TARVO_TRY_UNIT(detail::meta_path_into(input, path));
    if (peek_any_group(input)) {
        // The form is set first because `list` refers into `meta.value`; assigning `meta` again
        // below would leave it dangling. A failure after this point leaves `meta` half filled.
        meta = Meta(MetaList());
        MetaList& list = *tarvo::get_if<MetaList>(&meta.value);
        list.path = std::move(path);
        GroupContent g;
        TARVO_TRY_UNIT(attr_any_group(input, g));
        list.delim = g.delim;
        // The arguments are taken whatever they are, so nothing is left over to check inside the
        // group.
        list.tokens = g.content.take_rest();
        return Unit{};
    }
    // The `=` of `==` or `=>` does not start a value. In that case the path alone is the meta item
    // and the operator stays unread for the caller to deal with.
    if (grammar::peek_single(input, "=", "==") && !input.peek_punct("=>")) {
        meta = Meta(MetaNameValue());
        MetaNameValue& nv = *tarvo::get_if<MetaNameValue>(&meta.value);
        nv.path = std::move(path);
        nv.eq = *input.eat_punct("=");
        return attr_value(input, nv.value);
    }
    meta = Meta(std::move(path));
    return Unit{};
}

// Accepts both styles and records `!` when present; choosing between outer and inner is left to
// the peek in attrs_into.
Check detail::attr_into(ParseStream& input, Attribute& attr) {
    if (!input.peek_punct('#')) return input.fail("expected `#`");
    attr.pound = input.eat_punct("#")->marks[0];
    if (auto b = input.eat_punct("!")) attr.bang = b->marks[0];
    GroupContent g;
    TARVO_TRY_UNIT(input.check_group(Delimiter::Bracket, g));
    attr.bracket = g.delim;
    TARVO_TRY_UNIT(detail::meta_into(g.content, attr.meta));
    // meta_into stops after one meta item, so this is what rejects the `b` in `#[a b]`.
    return g.content.check_end();
}

// Only a value of exactly one token tree can be a literal: `1 + 2` gives nothing, and neither does
// a literal wrapped in a group. `true` and `false` arrive as identifiers and are accepted as well.
std::optional<Lit> MetaValue::lit() const {
    std::optional<Lit> out;
    if (tokens.size() != 1) return out;
    const TokenTree& t = tokens[0];
    if (const Literal* l = t.literal())
        out.emplace(*l);
    else if (t.is_ident("true") || t.is_ident("false"))
        out.emplace(*t.ident());
    return out;
}

std::optional<LitStr> MetaValue::lit_str() const {
    auto l = lit();
    return l ? l->str() : std::nullopt;
}

// Covers the first token tree only, not the whole value; an empty value gives a default Span.
Span MetaValue::span() const {
    return tokens.is_empty() ? Span{} : tokens[0].span();
}

void MetaList::to_tokens(TokenStream& out) const {
    path.to_tokens(out);
    delim.surround(out, tokens);
}

// A failed Check carries no error itself; it waits in the stream and is taken out here for the
// Result.
Result<MetaNameValue, Error> MetaNameValue::parse(ParseStream& input) {
    MetaNameValue nv;
    if (!attr_name_value(input, nv)) return err(input.take_error());
    return nv;
}

void MetaNameValue::to_tokens(TokenStream& out) const {
    path.to_tokens(out);
    eq.to_tokens(out);
    value.to_tokens(out);
}

const Path& Meta::path() const {
    // The explicit return type matters: a deduced one would drop the reference and return a copy
    // of the path.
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
    // The prefix makes the message show the attribute in the style it was written in.
    return meta.require_list(bang ? "#!" : "#");
}

// The bracket must follow `#` directly, so `#![...]` does not match here and ends a run of outer
// attributes.
bool Attribute::peek_outer(const ParseStream& input) {
    return input.peek_punct('#') && input.peek_group(Delimiter::Bracket, 1);
}

bool Attribute::peek_inner(const ParseStream& input) {
    return input.peek_punct('#') && input.peek_punct('!', 1) &&
           input.peek_group(Delimiter::Bracket, 2);
}

// Having no attribute of the wanted style is success. Each one is parsed in place at the end of
// `out`; on failure the earlier ones remain there.
Check detail::attrs_into(ParseStream& input, AttrStyle style, std::vector<Attribute>& out) {
    while (style == AttrStyle::Inner ? Attribute::peek_inner(input)
                                     : Attribute::peek_outer(input)) {
        if (!detail::attr_into(input, out.emplace_back())) {
            out.pop_back();  // the list holds whole attributes only
            return Check::failed();
        }
    }
    return Unit{};
}

Attribute Attribute::clone() const {
    Attribute copy;
    copy.pound = pound;
    copy.bang = bang;
    copy.bracket = bracket;
    // Each form made empty in place and its parts copied into it.
    if (const MetaList* l = meta.list()) {
        copy.meta = Meta(MetaList());
        MetaList& list = *tarvo::get_if<MetaList>(&copy.meta.value);
        list.path = l->path;
        list.delim = l->delim;
        list.tokens = l->tokens;
    } else if (const MetaNameValue* nv = meta.name_value()) {
        copy.meta = Meta(MetaNameValue());
        MetaNameValue& to = *tarvo::get_if<MetaNameValue>(&copy.meta.value);
        to.path = nv->path;
        to.eq = nv->eq;
        to.value.tokens = nv->value.tokens;
    } else {
        // Unlike the branches above, this one does not reset `meta` first: it assigns into the
        // Path that a new Attribute's meta already holds.
        copy.meta.value.ref<Path>() = *meta.path_only();
    }
    return copy;
}

void Attribute::to_tokens(TokenStream& out) const {
    out.push(pound);
    if (bang) out.push(*bang);
    bracket.surround(out, tokens_of(meta));
}

// Defaulted here and not in the class, so that units including the header call these definitions
// instead of generating the member-wise moves and destruction themselves.
Attribute::Attribute(Attribute&& other) noexcept = default;
Attribute& Attribute::operator=(Attribute&& other) noexcept = default;
Attribute::~Attribute() = default;

Meta::Meta(Meta&& other) noexcept = default;
Meta& Meta::operator=(Meta&& other) noexcept = default;
Meta::~Meta() = default;

MetaList::MetaList(MetaList&& other) noexcept = default;
MetaList& MetaList::operator=(MetaList&& other) noexcept = default;
MetaList::~MetaList() = default;

MetaNameValue::MetaNameValue(MetaNameValue&& other) noexcept = default;
MetaNameValue& MetaNameValue::operator=(MetaNameValue&& other) noexcept = default;
MetaNameValue::~MetaNameValue() = default;

MetaValue::MetaValue(MetaValue&& other) noexcept = default;
MetaValue& MetaValue::operator=(MetaValue&& other) noexcept = default;
MetaValue::~MetaValue() = default;

}  // namespace tarvo::syntax

namespace tarvo::syntax::grammar {

// The recognizer runs the same parser as the typed nodes and drops the list, so both accept the
// same attributes. The early return skips that work when there are none.
Check outer_attrs(ParseStream& input) {
    if (!Attribute::peek_outer(input)) return Unit{};
    std::vector<Attribute> attrs;
    return detail::attrs_into(input, AttrStyle::Outer, attrs);
}

Check inner_attrs(ParseStream& input) {
    if (!Attribute::peek_inner(input)) return Unit{};
    std::vector<Attribute> attrs;
    return detail::attrs_into(input, AttrStyle::Inner, attrs);
}

}  // namespace tarvo::syntax::grammar
