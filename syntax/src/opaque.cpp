/*
 * Collects runs of tokens without parsing them, counting angle brackets so that a stop token
 * nested inside them does not end the run. The stop test runs before a tree is taken, so the stop
 * token stays in the input for the caller.
 */
#include "opaque.hpp"

namespace tarvo::syntax::opaque {

namespace {

void take_tree(ParseStream& input, TokenStream& out) {
    input.take_tree(out);
}

}  // namespace

TokenStream take_until(ParseStream& input, Angles angles, bool (*stop)(const ParseStream&)) {
    TokenStream out;
    std::size_t depth = 0;
    bool after_path_sep = false;
    while (!input.is_empty()) {
        if (depth == 0 && stop(input)) break;
        // Arrows first, so that their `>` is not taken for a bracket.
        if (input.peek_punct("->") || input.peek_punct("=>")) {
            take_tree(input, out);
            take_tree(input, out);
            after_path_sep = false;
            continue;
        }
        bool path_sep = input.peek_punct("::");
        // In `Vec<A, B>, C` with Track, `<` raises depth to 1, the inner comma is passed over, `>`
        // brings it back to 0 and the next comma stops the run. With Turbofish the first `<`
        // counts only right after `::`, but inside it a plain `<` nests.
        if (input.peek_punct('<') && (angles == Angles::Track || after_path_sep || depth > 0)) {
            ++depth;
        } else if (input.peek_punct('>') && depth > 0) {
            --depth;
        }
        if (path_sep) {
            // `::` is two punctuation trees, so two are taken.
            take_tree(input, out);
            take_tree(input, out);
        } else {
            take_tree(input, out);
        }
        after_path_sep = path_sep;
    }
    return out;
}

bool at_body_or_semi(const ParseStream& input) {
    return input.peek_group(Delimiter::Brace) || input.peek_punct(';');
}

TokenStream take_list_element(ParseStream& input) {
    return take_until(input, Angles::Track, [](const ParseStream& in) {
        return in.peek_punct(',') || in.peek_punct('>');
    });
}

}  // namespace tarvo::syntax::opaque
