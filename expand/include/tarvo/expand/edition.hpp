// The language edition of the files being expanded. Before 2021 a name
// right before `#`, `"` or `'` is not a reserved prefix (`#kind#value` in a
// macro is fine), which the lexer's rules say. The parser knows the
// keywords of the 2021 edition; in the 2015 edition `async`, `await` and
// `try` are plain names (`mod try;`, `try!(...)`), so before a 2015 file is
// parsed those identifiers are marked raw, which is how a later edition
// spells the same name. What expansion leaves alone is printed as written;
// expanded code that names them prints `r#try`, which every edition reads
// as the same name. (`dyn` is left alone: in 2015 it is a keyword before a
// trait bound and a name elsewhere, and the parser takes it as the keyword.)
#pragma once

#include <vector>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::cli {

enum class Edition { E2015, E2018, E2021, E2024 };

syntax::LexRules lex_rules(Edition edition);

// Marks the names of `edition`; returns where a top-level item begins with
// `async fn`, which 2015 does not have (nested ones are left to the parser:
// inside a group, the tokens may be a macro's input).
std::vector<syntax::Span> mark_edition_names(syntax::TokenStream& tokens, Edition edition);

}  // namespace tarvo::cli
