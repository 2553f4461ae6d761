#include "expand/print_items.hpp"

#include "expand/outline.hpp"
#include "tarvo/syntax/print.hpp"

namespace tarvo::cli {

std::string print_items(const syntax::TokenStream& file) {
    auto items = outline(file);
    if (!items) return syntax::to_source(file) + "\n";
    std::string out;
    for (const auto& item : items.value()) {
        std::string text = syntax::to_source(item_tokens(file, item));
        while (!text.empty() && text.back() == '\n') text.pop_back();
        out += text + "\n";
    }
    return out;
}

}  // namespace tarvo::cli
