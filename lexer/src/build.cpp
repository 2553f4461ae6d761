#include "tarvo/lexer/build.hpp"

#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {

TokenBuilder& TokenBuilder::ident(std::string_view text) {
    out_.push(Ident{std::string(text), false, span_});
    return *this;
}

TokenBuilder& TokenBuilder::punct(char ch, Spacing spacing) {
    out_.push(Punct{ch, spacing, span_});
    return *this;
}

TokenBuilder& TokenBuilder::path_sep() {
    punct(':', Spacing::Joint);
    return punct(':', Spacing::Alone);
}

TokenBuilder& TokenBuilder::path(std::string_view text) {
    while (!text.empty()) {
        if (text.starts_with("::")) {
            path_sep();
            text.remove_prefix(2);
            continue;
        }
        auto end = text.find("::");
        ident(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    return *this;
}

TokenBuilder& TokenBuilder::literal(std::string source_text) {
    out_.push(Literal{std::move(source_text), span_});
    return *this;
}

TokenBuilder& TokenBuilder::string(std::string_view value) {
    out_.push(make_string_literal(value, span_));
    return *this;
}

TokenBuilder& TokenBuilder::group(Delimiter delimiter, TokenStream inner) {
    out_.push(Group{delimiter, std::move(inner), span_, span_, span_});
    return *this;
}

TokenBuilder& TokenBuilder::tokens(const TokenStream& stream) {
    out_.append(stream);
    return *this;
}

TokenBuilder& TokenBuilder::tokens(TokenStream&& stream) {
    out_.append(std::move(stream));
    return *this;
}

TokenBuilder& TokenBuilder::tree(TokenTree tree) {
    out_.push(std::move(tree));
    return *this;
}

}  // namespace tarvo::syntax
