// The outline of a stream of items: where each item begins and ends, its
// outer attributes, and what the expander needs to know about it (is it a
// `use`, an `extern crate`, an inline module). It works on token trees, the
// way the compiler sees items before it expands their attributes, and does
// not parse what it does not need: signatures, bodies and expressions stay
// token runs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/support/result.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/token.hpp"

namespace tarvo::cli {

using syntax::TokenStream;

struct AttrPath {
    bool leading_colon = false;
    std::vector<std::string> segments;  // raw identifiers without their r#
    bool empty() const { return segments.empty(); }
    std::string text() const;  // "::a::b"
};

enum class AttrForm {
    Word,       // #[name]
    List,       // #[name(...)], #[name[...]], #[name{...}]
    NameValue,  // #[name = value]
    Other,      // anything else, the path included
};

struct Attribute {
    std::size_t index = 0;  // of the '#'; the bracket group follows it
    AttrPath path;
    AttrForm form = AttrForm::Other;
};

// The tokens inside an attribute's delimiters (List form); empty otherwise.
TokenStream attribute_args(const TokenStream& stream, const Attribute& attr);
// The bracket group of an outer attribute.
const syntax::Group& attribute_group(const TokenStream& stream, const Attribute& attr);

enum class ItemKind {
    Use,
    ExternCrate,
    Mod,
    Function,
    InnerAttribute,  // #![...] at the top of a file or module
    Other,
};

struct Item {
    std::size_t begin = 0;  // trees [begin, end) of the stream, outer attributes included
    std::size_t end = 0;
    std::size_t head = 0;   // first tree after the outer attributes and the visibility
    std::vector<Attribute> attrs;
    ItemKind kind = ItemKind::Other;
    std::string name;                 // of a module or an extern crate
    std::string alias;                // `extern crate x as alias;`
    std::optional<std::size_t> body;  // the brace group of an inline module
};

// The items of a stream, in order, covering every tree. Fails only where the
// stream cannot be items at all: outer attributes with nothing after them.
Result<std::vector<Item>, syntax::Error> outline(const TokenStream& stream);

// The item's trees without the attribute at `attr.index`.
TokenStream item_without(const TokenStream& stream, const Item& item, const Attribute& attr);

// The item's trees.
TokenStream item_tokens(const TokenStream& stream, const Item& item);

// The same, moved out of a stream that is not read again.
TokenStream take_item(TokenStream& stream, const Item& item);
TokenStream take_item_without(TokenStream& stream, const Item& item, const Attribute& attr);

}  // namespace tarvo::cli
