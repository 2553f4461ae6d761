// The names that `use` and `extern crate` items bring into a module.
#pragma once

#include <string>
#include <vector>

#include "tarvo/syntax/item.hpp"

namespace tarvo::cli {

using syntax::TokenStream;

// A path as written in an import or an attribute: `::a::b`, `crate::a`,
// `super::b`, `a::b`; identifiers without their r#.
struct UsePath {
    bool leading_colon = false;
    std::vector<std::string> segments;

    bool empty() const { return segments.empty(); }
    std::string text() const;  // "::a::b"
};

// The path of an attribute (which has no generic arguments).
UsePath use_path(const syntax::Path& path);

struct Import {
    std::string name;  // the name in the importing module (an alias if given)
    UsePath target;
};

struct Imports {
    std::vector<Import> names;
    std::vector<UsePath> globs;  // `use path::*;`: the module or crate whose names come in
};

// Adds what one use tree brings in: the tokens after `use`, before the ';'.
// Underscore imports (`as _`) bring in no name. A tree that does not parse
// brings in what was read before the problem; the compiler reports the rest.
void collect_use_tree(const TokenStream& tree, Imports& out);

// Adds what the item brings in when it is a `use` or an `extern crate`.
void collect_imports(const syntax::Item& item, Imports& out);

}  // namespace tarvo::cli
