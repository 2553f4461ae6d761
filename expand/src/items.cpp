/*
 * Turns a token stream into items whose ranges can index its trees, and cuts ranges of trees out
 * of a stream. read_items accepts a parse only when ranges_fit agrees; copy_trees leaves its
 * source intact, while take_trees moves from it.
 */
#include "items.hpp"

#include "tarvo/syntax/attr.hpp"

namespace tarvo::cli {

std::optional<std::vector<syntax::Item>> read_items(const TokenStream& stream) {
    auto items = syntax::parse_all_with(
        stream, syntax::Span{},
        [](syntax::ParseStream& in) -> Result<std::vector<syntax::Item>, syntax::Error> {
            in.skip_bodies();
            TARVO_TRY(std::vector<syntax::Attribute> inner, syntax::Attribute::parse_inner(in));
            (void)inner;
            return syntax::parse_items(in);
        });
    if (!items || !ranges_fit(items.value(), stream.size())) return std::nullopt;
    return std::move(items).value();
}

bool ranges_fit(const std::vector<syntax::Item>& items, std::size_t size) {
    std::size_t at = 0;
    for (const auto& item : items) {
        // Gaps between items pass, but overlaps and empty ranges fail: after [0, 3), an item at
        // [2, 5) begins before 3 and is refused.
        if (item.range.begin < at || item.range.end <= item.range.begin) return false;
        at = item.range.end;
    }
    return at <= size;
}

TokenStream copy_trees(const TokenStream& stream, std::size_t begin, std::size_t end) {
    TokenStream out;
    out.trees().reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
        out.push(stream[i]);
    return out;
}

TokenStream take_trees(TokenStream& stream, std::size_t begin, std::size_t end,
                       std::optional<std::size_t> skip) {
    TokenStream out;
    out.trees().reserve(end - begin);
    // With skip at 4, trees 4 and 5 are left out.
    for (std::size_t i = begin; i < end; ++i)
        if (!skip || (i != *skip && i != *skip + 1)) out.push(std::move(stream[i]));
    return out;
}

}  // namespace tarvo::cli
