// The standalone expander: what the compiler does with the library's
// attributes in one file, without the compiler. It finds every item that
// carries one of the library's attributes, calls the attribute's entry with
// the argument tokens, the item without that attribute and a call-site span
// over the attribute, puts the output in the item's place and expands the
// attributes that the output carries in turn. Attributes are taken in the
// compiler's order: an item's first library attribute first, items of inline
// modules too; items inside function bodies are left alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvo/expand/diagnostic.hpp"
#include "tarvo/expand/edition.hpp"
#include "tarvo/expand/registrations.hpp"
#include "tarvo/expand/scope_notes.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

// A registration and where it came from.
struct Route {
    Registration registration;
    std::string module;          // "" at the top of the file, "api" inside `mod api`
    std::optional<Place> place;  // the route attribute
};

// Where the printed file takes its text from: the file as written for what
// expansion left alone (comments and layout included), printed tokens for
// what it produced.
struct OutputPiece {
    std::optional<Place> source;
    syntax::TokenStream tokens;  // one item (or tokens that are no items) when there is no source
    unsigned indent = 0;         // depth of inline modules around it
    bool follows = false;        // another item of the same output as the piece before it
    // For the first piece of an expansion's output: the item as written that
    // it stands for, so that the comments around the item stay in the file.
    std::optional<Place> replaces;
};

struct FileExpansion {
    syntax::FileId file;
    bool read = false;           // false when the file did not lex or parse
    syntax::TokenStream tokens;  // the expanded file
    std::vector<OutputPiece> layout;
    std::vector<Diagnostic> diagnostics;
    std::vector<Route> routes;
    std::size_t expansions = 0;  // attribute calls made
    // For the warnings about routes that a scope leaves alone.
    std::vector<ScopeSite> scopes;
    std::vector<RouteAttribute> route_attributes;

    bool has_errors() const;
};

// Lexes and parses one file of the source map, written in `edition`, and
// expands it. A file that does not lex or parse is reported and not expanded.
//
// A file larger than `whole_file_bytes` is read twice: once to check it and
// to learn its modules, then a few whole items at a time, each run expanded
// as soon as it is read, so that its trees are never all in memory at once.
// With `flush`, the expansion of each run is handed to it (`tokens` and
// `layout` hold that run's, and are emptied after it; the spans of a large
// file's run are released after it); without it, `tokens` and `layout` are
// those of the whole file. A smaller file is read once, as one run.
inline constexpr std::size_t kWholeFileBytes = 256 * 1024;
FileExpansion expand_file(syntax::SourceMap& map, syntax::FileId file,
                          Edition edition = Edition::E2021,
                          const std::function<void(FileExpansion&)>& flush = {},
                          std::size_t whole_file_bytes = kWholeFileBytes);

}  // namespace tarvo::cli
