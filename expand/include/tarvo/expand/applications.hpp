// Which application each input file belongs to, so that `routes` compares
// the routes of one application with each other only: `src/bin/a.rs` and
// `src/bin/b.rs` are two programs, and the same path in both is no clash.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

// The file modules that a file declares (`mod name;`), as relative paths
// without extension: "api", and "a/b" for `mod a { mod b; }`.
std::vector<std::string> declared_modules(const syntax::TokenStream& file);

// For every file (by index), the index of the file its application starts
// from: a crate root (`src/main.rs`, `src/lib.rs`, `src/bin/*.rs`,
// `src/bin/*/main.rs`) or a file that no other file of the list declares
// as a module is its own; a module file belongs to the file that declares
// it, followed up to such a root.
std::vector<std::size_t> application_roots(const std::vector<std::string>& paths,
                                           const std::vector<std::vector<std::string>>& modules);

}  // namespace tarvo::cli
