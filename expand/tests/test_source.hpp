// A Rust file held in a source map, for the expander's tests.
#pragma once

#include <string>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/expand/expander.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::cli::testing {

struct TestSource {
    syntax::SourceMap map;
    syntax::FileId file;

    explicit TestSource(std::string text, std::string name = "src/main.rs")
        : file(map.add_file(std::move(name), std::move(text))) {}

    FileExpansion expand() { return expand_file(map, file); }

    // The place of the first occurrence of `needle` in the text.
    Place place_of(std::string_view needle, std::size_t from = 0) const {
        const auto at = static_cast<std::uint32_t>(map.text(file).find(needle, from));
        return Place{file, at, at + static_cast<std::uint32_t>(needle.size())};
    }
};

inline std::string compact(const syntax::TokenStream& s) {
    return syntax::to_compact_source(s);
}

// Whether this build's library expands `entry` (the route entries and scope
// land in steps; until then they answer with a panic).
inline bool entry_wired(std::string_view entry) {
    syntax::SourceMap map;
    auto f = map.add_file("probe.rs", "async fn f() -> u8 { 0 }");
    auto item = syntax::lex_file(map, f);
    syntax::TokenStream args;
    if (entry == "scope") {
        args = syntax::lex_file(map, map.add_file("a.rs", "\"/p\"")).value();
        item = syntax::lex_file(map, map.add_file("m.rs", "mod m {}"));
    } else if (entry != "routes") {
        args = syntax::lex_file(map, map.add_file("a.rs", "\"/p\"")).value();
    }
    auto out = codegen::expand(entry, args, item.value(), syntax::Span{});
    return out.ok() || out.panic_message.find("not supported") == std::string::npos;
}

}  // namespace tarvo::cli::testing
