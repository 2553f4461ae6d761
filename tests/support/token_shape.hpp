// The texts and delimiters of token trees, without spans and spacing: what
// printing a stream and lexing it again must keep. Spacing is left out
// because the printer may join an alone mark to the next one (`#` `!`
// prints as `#!`).
#pragma once

#include <string>

#include "tarvo/tokens/dump.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::testing {

inline std::string token_shape(const syntax::TokenStream& s) {
    syntax::SourceMap map;
    std::string d = syntax::dump_tokens(s, map), out;
    for (std::size_t at = 0; at < d.size();) {
        std::size_t nl = d.find('\n', at);
        std::string line = d.substr(at, nl - at);
        if (line.ends_with(" joint") || line.ends_with(" alone")) line.resize(line.size() - 6);
        out += line + "\n";
        at = nl + 1;
    }
    return out;
}

}  // namespace tarvo::testing
