/*
 * Cuts a flat run of token trees into items by looking only at the leading words and at the tree
 * that ends each one. outline walks the stream once: it collects the attributes, steps over the
 * visibility, lets classify set the kind and the end, and goes on from that end, so items lie back
 * to back. Items and attributes hold indices into the stream, not tokens, so the helpers at the
 * bottom must get the same stream that was outlined.
 */
#include "expand/outline.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenTree;

// A raw identifier does not match: `r#mod` is a plain name, not the keyword.
bool is_word(const TokenTree& t, std::string_view text) {
    const auto* id = t.ident();
    return id && !id->raw && id->text == text;
}

// "::" arrives as two ':' trees, the first one Joint. Two colons with a space between them are not
// a separator.
bool is_path_sep(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// "::"? ident ("::" ident)* from `i`; advances `i` past it.
AttrPath parse_path(const TokenStream& s, std::size_t& i) {
    // For `::a::b`, six trees, `i` goes 0, 2, 3, 5, 6 and the segments are a and b. A "::" with no
    // identifier after it is still consumed.
    AttrPath path;
    if (is_path_sep(s, i)) path.leading_colon = true, i += 2;
    while (i < s.size() && s[i].ident()) {
        path.segments.push_back(s[i].ident()->text);
        ++i;
        if (!is_path_sep(s, i)) break;
        i += 2;
    }
    return path;
}

// The caller must have checked is_outer_attribute at `hash`, since the group after it is
// dereferenced unchecked.
Attribute read_attribute(const TokenStream& s, std::size_t hash) {
    Attribute a;
    a.index = hash;
    const TokenStream& inner = s[hash + 1].group()->stream;
    std::size_t i = 0;
    a.path = parse_path(inner, i);
    if (a.path.empty()) return a;
    // The form holds for the bracket as a whole: `get("/")` is a List, but `get("/") x` has a tree
    // left over and stays Other. The end test comes first because the later branches index
    // `inner[i]`.
    if (i == inner.size()) a.form = AttrForm::Word;
    else if (inner[i].group() && i + 1 == inner.size()) a.form = AttrForm::List;
    else if (inner[i].is_punct('=')) a.form = AttrForm::NameValue;
    return a;
}

bool is_outer_attribute(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct('#') && s[i + 1].is_group(Delimiter::Bracket);
}

bool is_inner_attribute(const TokenStream& s, std::size_t i) {
    return i + 2 < s.size() && s[i].is_punct('#') && s[i + 1].is_punct('!') &&
           s[i + 2].is_group(Delimiter::Bracket);
}

// `pub(crate)` and the like take two trees, a bare `pub` one.
std::size_t skip_visibility(const TokenStream& s, std::size_t i) {
    if (i < s.size() && is_word(s[i], "pub")) {
        ++i;
        if (i < s.size() && s[i].is_group(Delimiter::Parenthesis)) ++i;
    }
    return i;
}

// Just after the first ';' from `i` (or the end).
std::size_t end_at_semicolon(const TokenStream& s, std::size_t i) {
    while (i < s.size() && !s[i].is_punct(';')) ++i;
    return i < s.size() ? i + 1 : i;
}

// Items that end with a block or a ';': functions, structs, impls, traits...
// The block is the first brace group outside angle brackets, so that a const
// generic argument written in braces does not end a signature.
std::size_t end_at_block(const TokenStream& s, std::size_t i) {
    // In `fn f() -> Foo<{ N }> { ... }` the first brace group is met at depth 1 and passed over;
    // the '>' brings the depth back to 0, and the second group ends the item.
    int angle = 0;
    for (; i < s.size(); ++i) {
        const TokenTree& t = s[i];
        if (t.is_punct(';')) return i + 1;
        if (t.is_group(Delimiter::Brace) && angle == 0) return i + 1;
        if (t.is_punct('<')) ++angle;
        if (t.is_punct('>')) {
            // The '>' of `->` or `=>` closes nothing. Counting it would lower the depth too early,
            // and a braced argument later in the same list would end the item.
            const bool arrow = i > 0 && (s[i - 1].is_punct('-') || s[i - 1].is_punct('=')) &&
                               s[i - 1].punct()->spacing == Spacing::Joint;
            if (!arrow && angle > 0) --angle;
        }
    }
    return i;
}

// A macro invocation in item position: path "!" [ident] group. Returns the
// index of the group, or nothing.
std::optional<std::size_t> macro_call_group(const TokenStream& s, std::size_t i) {
    // `i` is a copy here, so a failed match leaves the caller's position alone and classify can
    // try the other forms.
    AttrPath path = parse_path(s, i);
    if (path.empty() || i >= s.size() || !s[i].is_punct('!')) return std::nullopt;
    ++i;
    if (i < s.size() && s[i].ident()) ++i;  // macro_rules! name
    if (i < s.size() && s[i].group()) return i;
    return std::nullopt;
}

// Sets the end of the item on each path, and the kind where it is one the expander asks about;
// macro calls, constants, types and the rest stay Other. `item.head` must be set before the call.
void classify(const TokenStream& s, Item& item) {
    std::size_t i = item.head;
    const auto at = [&](std::size_t k, std::string_view w) { return k < s.size() && is_word(s[k], w); };
    if (auto group = macro_call_group(s, i)) {
        // `m! { ... }` is complete at its brace, while `m!(...)` and `m![...]` run on to their
        // ';'.
        item.end = s[*group].is_group(Delimiter::Brace) ? *group + 1 : end_at_semicolon(s, *group);
        return;
    }
    if (at(i, "use")) {
        item.kind = ItemKind::Use;
        item.end = end_at_semicolon(s, i);
        return;
    }
    if (at(i, "extern") && at(i + 1, "crate")) {
        item.kind = ItemKind::ExternCrate;
        if (i + 2 < s.size() && s[i + 2].ident()) item.name = s[i + 2].ident()->text;
        if (at(i + 3, "as") && i + 4 < s.size() && s[i + 4].ident()) item.alias = s[i + 4].ident()->text;
        item.end = end_at_semicolon(s, i);
        return;
    }
    if (at(i, "mod") && i + 1 < s.size() && s[i + 1].ident()) {
        item.kind = ItemKind::Mod;
        item.name = s[i + 1].ident()->text;
        if (i + 2 < s.size() && s[i + 2].is_group(Delimiter::Brace)) {
            // Only an inline module gets a body index; `mod a;` leaves it empty, which is how the
            // two are told apart.
            item.body = i + 2;
            item.end = i + 3;
        } else {
            item.end = end_at_semicolon(s, i);
        }
        return;
    }
    // `const` starts both constants and functions. A constant has to end at its ';', because its
    // value may hold braces, as in `const A: T = T { x: 1 };`, where end_at_block would stop
    // before the ';'.
    const bool const_fn = at(i, "const") && (at(i + 1, "fn") || at(i + 1, "unsafe") ||
                                             at(i + 1, "async") || at(i + 1, "extern"));
    if (!const_fn && (at(i, "const") || at(i, "static") || at(i, "type") || at(i, "let"))) {
        item.end = end_at_semicolon(s, i);
        return;
    }
    // Qualifiers and an ABI string may come before `fn`.
    for (std::size_t k = i; k < s.size() && (s[k].ident() || s[k].literal()); ++k) {
        if (is_word(s[k], "fn")) {
            item.kind = ItemKind::Function;
            break;
        }
    }
    item.end = end_at_block(s, i);
}

}  // namespace

std::string AttrPath::text() const {
    std::string out = leading_colon ? "::" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) out += (i ? "::" : "") + segments[i];
    return out;
}

TokenStream attribute_args(const TokenStream& stream, const Attribute& attr) {
    if (attr.form != AttrForm::List) return {};
    // List is given only when a group is the last tree of the bracket, so the last tree exists and
    // is a group.
    const TokenStream& inner = attribute_group(stream, attr).stream;
    return inner[inner.size() - 1].group()->stream;
}

const syntax::Group& attribute_group(const TokenStream& stream, const Attribute& attr) {
    return *stream[attr.index + 1].group();
}

Result<std::vector<Item>, syntax::Error> outline(const TokenStream& s) {
    std::vector<Item> items;
    std::size_t i = 0;
    while (i < s.size()) {
        Item item;
        item.begin = i;
        if (is_inner_attribute(s, i)) {
            item.kind = ItemKind::InnerAttribute;
            item.end = i + 3;
            items.push_back(std::move(item));
            i += 3;
            continue;
        }
        while (is_outer_attribute(s, i)) {
            item.attrs.push_back(read_attribute(s, i));
            i += 2;
        }
        // `i` is just past the last attribute here, so its '#' is at `i - 2` and its bracket at `i
        // - 1`; the error covers that attribute alone.
        if (i == s.size() && !item.attrs.empty()) {
            const auto& g = *s[i - 1].group();
            return err(syntax::Error::between(s[i - 2].span(), g.span_close,
                                              "expected item after attributes"));
        }
        item.head = skip_visibility(s, i);
        classify(s, item);
        if (item.end <= item.head) item.end = item.head + 1;  // a lone token is an item of its own
        // A `pub` at the very end puts the head at the stream's size, and the line above then
        // gives an end one past it.
        if (item.end > s.size()) item.end = s.size();
        i = item.end;
        items.push_back(std::move(item));
    }
    return items;
}

TokenStream item_without(const TokenStream& stream, const Item& item, const Attribute& attr) {
    TokenStream out;
    for (std::size_t i = item.begin; i < item.end; ++i)
        if (i != attr.index && i != attr.index + 1) out.push(stream[i]);
    return out;
}

TokenStream item_tokens(const TokenStream& stream, const Item& item) {
    TokenStream out;
    for (std::size_t i = item.begin; i < item.end; ++i) out.push(stream[i]);
    return out;
}

// The trees are moved out but their slots stay in the stream, so the indices of the other items
// remain valid.
TokenStream take_item(TokenStream& stream, const Item& item) {
    TokenStream out;
    out.trees().reserve(item.end - item.begin);
    for (std::size_t i = item.begin; i < item.end; ++i) out.push(std::move(stream[i]));
    return out;
}

// The attribute's own two trees are not moved, so attribute_group can still read them from the
// stream afterwards.
TokenStream take_item_without(TokenStream& stream, const Item& item, const Attribute& attr) {
    TokenStream out;
    for (std::size_t i = item.begin; i < item.end; ++i)
        if (i != attr.index && i != attr.index + 1) out.push(std::move(stream[i]));
    return out;
}

}  // namespace tarvo::cli
