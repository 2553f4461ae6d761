// What a route tells its host about each resource it registers: the values
// that the generated registration is made of, as text.
#include "call.hpp"
#include "route/route.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/to_tokens.hpp"

namespace tarvo::codegen::route {
namespace {

std::string method_text(const MethodTypeExt& method) {
    if (const auto* standard = method.as_standard()) return copy_text(standard->http_name());
    return method.as_custom()->value();
}

// A string moved into a field: compiled once here rather than inline at
// every field.
[[gnu::noinline]] void set_text(std::string& field, std::string&& text) {
    field = std::move(text);
}

// One registration, filled in where it stands in the answer's list.
void fill_registration(Registration& out, const Args& args, const syntax::Ident& handler) {
    for (const auto& method : args.methods)
        out.methods.push_back(method_text(method));
    set_text(out.path, args.path.value());
    set_text(out.resource_name, resource_name(args, handler));
    for (const auto& guard : args.guards)
        out.guards.push_back(syntax::to_compact_source(guard));
    for (const auto& wrapper : args.wrappers)
        out.wrappers.push_back(syntax::to_compact_source(wrapper));
    TokenStream name;
    name.push(handler);
    set_text(out.handler, syntax::to_compact_source(name));
    out.start = args.start;
    out.end = args.end;
}

}  // namespace

void add_registrations(Answer& answer, const Route& route) {
    for (const Args& set : route.args)
        fill_registration(answer.registrations.emplace_back(), set, route.name);
}

}  // namespace tarvo::codegen::route
