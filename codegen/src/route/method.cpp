// The method model: the three written forms of each standard method, and the
// conversion of a `method = "..."` literal into a standard or custom method.
#include "route/method.hpp"

#include "call.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/build.hpp"
#include "tarvo/lexer/literal.hpp"
#include "tarvo/syntax/path.hpp"

namespace tarvo::codegen::route {
namespace {

// Indexed by MethodType::Value, as the library's name lists are.
constexpr std::array<std::string_view, 9> kGuardNames = {
    "Get", "Post", "Put", "Delete", "Head", "Connect", "Options", "Trace", "Patch"};

// A custom method name: one or more ASCII capital letters. The empty name is
// refused although no character fails the test: it can never match a
// request, and the generated code would only fail when the application
// registers the route.
bool is_custom_method_name(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

}  // namespace

std::string uppercase_message(std::string_view text) {
    return syntax::join({"HTTP method must be uppercase: `", text, "`"});
}

std::optional<MethodType> MethodType::from_path(const syntax::Path& path) {
    const syntax::Ident* ident = path.get_ident();
    if (!ident || ident->raw) return std::nullopt;
    return from_attribute_name(ident->text);
}

std::optional<MethodType> MethodType::from_attribute_name(std::string_view name) {
    for (Value v : kAll)
        if (kMethodAttributeNames[v] == name) return MethodType(v);
    return std::nullopt;
}

Result<MethodType, std::string> MethodType::parse(std::string_view text) {
    for (Value v : kAll)
        if (kHttpMethodNames[v] == text) return MethodType(v);
    return err(uppercase_message(text));
}

Result<MethodType, syntax::Error> MethodType::from_literal(const syntax::LitStr& lit) {
    auto parsed = parse(lit.value());
    if (!parsed) return error_at(lit.span(), parsed.error());
    return parsed.value();
}

std::string_view MethodType::as_str() const {
    return kGuardNames[value];
}
std::string_view MethodType::attribute_name() const {
    return kMethodAttributeNames[value];
}
std::string_view MethodType::http_name() const {
    return kHttpMethodNames[value];
}

void MethodType::to_tokens(TokenStream& out, Span call_site) const {
    syntax::TokenBuilder(out, call_site).ident(as_str());
}

Result<MethodTypeExt, syntax::Error> MethodTypeExt::from_literal(const syntax::LitStr& lit) {
    auto standard = MethodType::from_literal(lit);
    if (standard) return MethodTypeExt::standard(standard.value());
    if (!is_custom_method_name(lit.value())) return std::move(standard).take_err();
    return MethodTypeExt{Custom{lit}};
}

bool operator==(const MethodTypeExt& a, const MethodTypeExt& b) {
    if (a.custom_ != b.custom_) return false;
    if (!a.custom_) return a.method_ == b.method_;
    return a.literal_.token.text == b.literal_.token.text;
}

bool MethodSet::contains(const MethodTypeExt& method) const {
    for (const auto& m : order_)
        if (m == method) return true;
    return false;
}

bool MethodSet::insert(MethodTypeExt method) {
    if (contains(method)) return false;
    order_.push_back(std::move(method));
    return true;
}

}  // namespace tarvo::codegen::route

std::size_t std::hash<tarvo::codegen::route::MethodTypeExt>::operator()(
    const tarvo::codegen::route::MethodTypeExt& m) const noexcept {
    std::size_t alternative = m.as_custom() ? 1 : 0;
    std::size_t inner = 0;
    if (const auto* s = m.as_standard())
        inner = std::hash<tarvo::codegen::route::MethodType>{}(*s);
    else
        inner = std::hash<std::string_view>{}(m.as_custom()->token.text);
    return inner * 31 + alternative;
}
