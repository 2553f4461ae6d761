// The parse functions of single nodes and tokens that whole-file parsing, the
// tools and the tests call, and the macros do not: thin wrappers of the
// parsers in place (node_parse.hpp), kept apart so that the Rust crate's
// build, which leaves this file out, does not compile them.
#include "grammar_internal.hpp"
#include "node_parse.hpp"

namespace tarvo::syntax {

namespace {

// A node parsed in place by `into`, or the error it left with the parse.
template <typename Node>
Result<Node, Error> read_node(ParseStream& input, Check (*into)(ParseStream&, Node&)) {
    // Node has to be default-constructible, because `into` fills it in place. On failure the
    // partly filled node is dropped and only the error leaves.
    Node node;
    if (!into(input, node)) return err(input.take_error());
    return node;
}

}  // namespace

Result<Meta, Error> Meta::parse(ParseStream& input) {
    return read_node(input, detail::meta_into);
}

Result<Attribute, Error> Attribute::parse(ParseStream& input) {
    return read_node(input, detail::attr_into);
}

// Appends without clearing, so attributes the caller already has in `out` stay in front.
Result<Unit, Error> Attribute::parse_outer_into(ParseStream& input, std::vector<Attribute>& out) {
    if (!detail::attrs_into(input, AttrStyle::Outer, out)) return err(input.take_error());
    return Unit{};
}

Result<Unit, Error> Attribute::parse_inner_into(ParseStream& input, std::vector<Attribute>& out) {
    if (!detail::attrs_into(input, AttrStyle::Inner, out)) return err(input.take_error());
    return Unit{};
}

Result<std::vector<Attribute>, Error> Attribute::parse_outer(ParseStream& input) {
    std::vector<Attribute> attrs;
    if (!detail::attrs_into(input, AttrStyle::Outer, attrs)) return err(input.take_error());
    return attrs;
}

Result<std::vector<Attribute>, Error> Attribute::parse_inner(ParseStream& input) {
    std::vector<Attribute> attrs;
    if (!detail::attrs_into(input, AttrStyle::Inner, attrs)) return err(input.take_error());
    return attrs;
}

Result<AngleBracketedArgs, Error> AngleBracketedArgs::parse(ParseStream& input) {
    return read_node(input, detail::angle_args_into);
}

Result<Path, Error> Path::parse_meta(ParseStream& input) {
    return read_node(input, detail::meta_path_into);
}

Result<Visibility, Error> Visibility::parse(ParseStream& input) {
    return read_node(input, detail::vis_into);
}

// Looks ahead without taking anything; n counts the tokens accepted so far. The qualifiers are
// optional but must stand in the order of the list. For `const unsafe extern "C" fn`, n goes 1, 2,
// 3 for the words and 4 for the literal, and `fn` is then found at 4. For `unsafe const fn` the
// `const` is asked about only at 0, so n stays 1 and the answer is false.
bool Signature::peek(const ParseStream& in) {
    std::size_t n = 0;
    for (const char* q : {"const", "async", "unsafe", "safe"})
        if (in.peek_keyword(q, n)) ++n;
    if (in.peek_keyword("extern", n)) {
        ++n;
        if (in.peek_lit(n)) ++n;
    }
    return in.peek_keyword("fn", n);
}

Result<Signature, Error> Signature::parse(ParseStream& in) {
    return read_node(in, detail::signature_into);
}

Result<Item, Error> Item::parse(ParseStream& in) {
    std::vector<Item> one;
    if (!detail::item_into(in, one)) return err(in.take_error());
    // Relies on item_into having appended an item whenever it succeeds; back() on an empty vector
    // would be undefined.
    return std::move(one.back());
}

Result<Unit, Error> parse_items_into(ParseStream& in, std::vector<Item>& items) {
    if (!detail::items_into(in, items)) return err(in.take_error());
    return Unit{};
}

Result<Unit, Error> ParseStream::expect_ident() {
    if (!check_ident()) return err(take_error());
    return Unit{};
}

Result<Unit, Error> ParseStream::parse_ident_into(Ident& out) {
    // check_ident accepts exactly what peek_ident accepts, so expect_ident is sure to fail here
    // and serves to produce the fitting message. `out` is then left as it was.
    if (!peek_ident()) return expect_ident();
    take_ident(out);
    return Unit{};
}

Result<Ident, Error> ParseStream::parse_ident() {
    Ident out;
    TARVO_TRY_UNIT(parse_ident_into(out));
    return out;
}

// Takes keywords too, unlike parse_ident, since only the token's kind is asked about.
Result<Ident, Error> ParseStream::parse_ident_any() {
    if (!peek_ident_any()) return err(error("expected identifier"));
    Ident out;
    take_ident(out);
    return out;
}

Result<GroupContent, Error> ParseStream::parse_group(Delimiter delimiter) {
    GroupContent inside;
    if (!check_group(delimiter, inside)) return err(take_error());
    return inside;
}

Result<DepthGuard, Error> ParseStream::enter() {
    // The guard stays unset when check_enter leaves the depth alone, which it does in front of a
    // group.
    DepthGuard guard;
    if (!check_enter(guard)) return err(take_error());
    return guard;
}

Result<Unit, Error> recognize_all(const TokenStream& stream, Span call_site, Recognizer recognize,
                                  Span end_span) {
    // The buffer must outlive the stream that reads it, and it also holds the error, so take_error
    // runs before the buffer goes. The end check runs only after `recognize` succeeds; otherwise
    // it could overwrite the first error.
    TokenBuffer buffer(stream, end_span);
    ParseStream input(buffer.begin(), call_site);
    if (!recognize(input) || !input.check_end()) return err(input.take_error());
    return Unit{};
}

}  // namespace tarvo::syntax
