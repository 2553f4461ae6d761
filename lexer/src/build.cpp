#include "tarvo/lexer/build.hpp"

#include "tarvo/lexer/literal.hpp"

namespace tarvo::syntax {

// Every token goes straight into the stream's vector: a TokenTree made there
// from the token, not a TokenTree made first and moved in (one move fewer
// per token, which adds up over a handler's few hundred tokens).

TokenBuilder& TokenBuilder::ident(std::string_view text) {
    out_.trees().emplace_back(std::in_place_type<Ident>, text, false, span_);
    return *this;
}

TokenBuilder& TokenBuilder::punct(char ch, Spacing spacing) {
    out_.trees().emplace_back(Punct{ch, spacing, span_});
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
    out_.trees().emplace_back(std::in_place_type<Literal>, std::string_view(source_text), span_);
    return *this;
}

TokenBuilder& TokenBuilder::string(std::string_view value) {
    out_.trees().emplace_back(make_string_literal(value, span_));
    return *this;
}

TokenBuilder& TokenBuilder::group(Delimiter delimiter, TokenStream inner) {
    out_.trees().emplace_back(Group{delimiter, std::move(inner), span_, span_, span_});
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
    out_.trees().push_back(std::move(tree));
    return *this;
}

}  // namespace tarvo::syntax
