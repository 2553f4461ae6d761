/*
 * Scans an expansion's output for compile_error invocations and reports each as an error
 * diagnostic, leaving the stream itself untouched.
 */
#include "expand/compile_errors.hpp"

#include "tarvo/syntax/literal.hpp"
#include "tarvo/syntax/print.hpp"

namespace tarvo::cli {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenStream;

// The first colon must be Joint, so `: :` with a space is no separator; a tail too short for two
// tokens gives false.
bool is_path_sep(const TokenStream& s, std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].punct()->spacing == Spacing::Joint &&
           s[i + 1].is_punct(':');
}

// "::core::compile_error!" followed by a group, at `i`.
bool is_invocation(const TokenStream& s, std::size_t i) {
    return i + 7 < s.size() && is_path_sep(s, i) && s[i + 2].is_ident("core") && is_path_sep(s, i + 3) &&
           s[i + 5].is_ident("compile_error") && s[i + 6].is_punct('!') && s[i + 7].group();
}

}  // namespace

std::vector<Diagnostic> compile_errors(const syntax::SourceMap& map, const TokenStream& output,
                                       syntax::Span call_site) {
    std::vector<Diagnostic> out;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (!is_invocation(output, i)) continue;
        const auto& group = *output[i + 7].group();
        std::string message;
        syntax::Span end = group.span;
        // A lone literal gives its decoded value and narrows the place to itself; if it has no
        // string value, its source text serves. Other contents are reported as printed tokens.
        if (group.stream.size() == 1 && group.stream[0].literal()) {
            const auto& lit = *group.stream[0].literal();
            message = syntax::string_value(lit.text).value_or(lit.text);
            end = lit.span;
        } else {
            message = syntax::to_compact_source(group.stream);
        }
        out.push_back(Diagnostic{Level::Error, std::move(message),
                                 place_of(map, output[i].span(), end, call_site), {}});
        // The match covers `i` to `i + 7`, and the loop adds one more: a match at 0 resumes at 8.
        i += 7;
    }
    return out;
}

}  // namespace tarvo::cli
