// The names that `use` and `extern crate` items bring into a module.
#pragma once

#include <string>
#include <vector>

#include "expand/outline.hpp"

namespace tarvo::cli {

// A path as written in an import: `::a::b`, `crate::a`, `super::b`, `a::b`.
using UsePath = AttrPath;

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

// Adds what the `use` or `extern crate` item brings in.
void collect_imports(const TokenStream& stream, const Item& item, Imports& out);

}  // namespace tarvo::cli
