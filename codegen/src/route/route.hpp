// A handler function with the argument sets of its route attributes, and
// its emission: a public unit struct of the handler's name implementing the
// framework's HttpServiceFactory, whose `register` holds the handler
// function and registers one resource per argument set.
#pragma once

#include <optional>
#include <vector>

#include "route/args.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/syntax/attr.hpp"
#include "tarvo/syntax/item.hpp"

namespace tarvo::codegen {
class Output;
}

namespace tarvo::codegen::route {

struct Route {
    // Out of line, like the moves and drops of its parts.
    Route(syntax::Ident handler, std::vector<Args>&& sets, syntax::ItemFn&& function,
          std::vector<syntax::Attribute>&& docs, Span site);
    Route(Route&& other) noexcept;
    Route(const Route& other) = delete;
    Route& operator=(const Route& other) = delete;
    Route& operator=(Route&& other) = delete;
    ~Route();

    syntax::Ident name;  // the handler's name, with its own span
    std::vector<Args> args;
    syntax::ItemFn ast;
    // Copies of the handler's `doc` attributes, all in outer form.
    std::vector<syntax::Attribute> doc_attributes;
    Span call_site;

    // One route attribute: validates its arguments, then the function.
    // The parts are taken by reference and moved from once, into the route:
    // a function moved through parameters at every level costs a move and a
    // drop at each.
    static Result<Route, syntax::Error> make(RouteArgs&& args, syntax::ItemFn&& ast,
                                             std::optional<MethodType> method, Span call_site);
    // Stacked method attributes, already validated, in the order given.
    static Result<Route, syntax::Error> multiple(std::vector<Args>&& args, syntax::ItemFn&& ast,
                                                 Span call_site);

    void to_tokens(TokenStream& out) const;
    // The same in pieces, with `function` standing for the printed `ast`:
    // the item the function was parsed from, when nothing was taken off it,
    // goes back as it came (`as_received`) instead of being printed again.
    void to_output(Output& out, TokenStream function, bool as_received) const;
    // The answer: into `pieces` when the host takes them (the tokens
    // returned are then none), otherwise as one stream; the second with
    // `item`, the item that the function was parsed from, standing for it.
    TokenStream answer(Output* pieces) const;
    TokenStream answer(Output* pieces, TokenStream item) const;
};

// The name the resource is registered under: the `name` option's value, or
// the handler's name.
std::string resource_name(const Args& args, const syntax::Ident& handler);

// Appends what the registration of each argument set tells the host to
// `answer`, each built in place in the answer's list.
void add_registrations(Answer& answer, const Route& route);

// The ".guard(...)" call for the methods of one argument set; panics on an
// empty set. Cold: the emission writes the guard of one standard method as
// text, and the others are rare.
[[gnu::cold]] TokenStream method_guard_tokens(const MethodSet& methods, Span call_site);

}  // namespace tarvo::codegen::route
