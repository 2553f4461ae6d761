// Shared between the parsers of the syntax nodes: each fills a node in place
// and gives a Check (parse.hpp), the error kept with the parse. The nodes'
// own parse functions wrap these; between the node parsers nothing moves a
// node through a Result.
#pragma once

#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/item.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/vis.hpp"

namespace tarvo::syntax::detail {

Check path_into(ParseStream& input, PathStyle style, Path& path);
// The path of an attribute or meta item (Path::parse_meta).
Check meta_path_into(ParseStream& input, Path& path);
// Every attribute of that style here, appended to `out`; a failed one is not.
Check attrs_into(ParseStream& input, AttrStyle style, std::vector<Attribute>& out);
// One attribute of either style; the meta item inside its brackets.
Check attr_into(ParseStream& input, Attribute& attr);
Check meta_into(ParseStream& input, Meta& meta);
// `<A, B>` of a path segment, from the `<`.
Check angle_args_into(ParseStream& input, AngleBracketedArgs& args);
// One item, appended to `out`; "expected item" when none starts here.
Check item_into(ParseStream& input, std::vector<Item>& out);
Check vis_into(ParseStream& input, Visibility& vis);
Check signature_into(ParseStream& input, Signature& sig);
// A function's body `{ inner attributes, statements }` after its signature;
// the inner attributes go to the end of f.attrs.
Check fn_body_into(ParseStream& input, ItemFn& f);
// Items up to the end of the stream, each with its range, appended to `items`.
Check items_into(ParseStream& input, std::vector<Item>& items);

// An identifier of a node onto `out` (when there is one): out of line, so
// that the copy of its text is compiled once for all the nodes' printing.
[[gnu::noinline]] void push_ident(TokenStream& out, const Ident& ident);
inline void push_ident(TokenStream& out, const std::optional<Ident>& ident) {
    if (ident) push_ident(out, *ident);
}

}  // namespace tarvo::syntax::detail
