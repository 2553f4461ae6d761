// The face of the code-generation library towards a compiler host: the macro
// table, the host-independent entry point, its answer and error recovery,
// and the library's vocabulary. Every type here is a plain struct, and the
// header stays light: every user's clean build compiles its includers.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/plain_vec.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::codegen {

class Output;

using syntax::Span;
using syntax::TokenStream;

// The library's names as users write them.
// The nine method attributes, in lookup order; the HTTP method strings at
// the same positions.
inline constexpr std::array<std::string_view, 9> kMethodAttributeNames = {
    "get", "post", "put", "delete", "head", "connect", "options", "trace", "patch"};
inline constexpr std::array<std::string_view, 9> kHttpMethodNames = {
    "GET", "POST", "PUT", "DELETE", "HEAD", "CONNECT", "OPTIONS", "TRACE", "PATCH"};
// The crates that export the attributes.
inline constexpr std::array<std::string_view, 2> kLibraryCrates = {"tarvo_web",
                                                                   "tarvo_web_codegen"};

// Whether `name` is one of the nine method attributes ("get" ... "patch").
bool is_method_attribute_name(std::string_view name);
// Whether `scope` rewrites an attribute of this lone name: a method
// attribute, `route` or `ROUTE`.
bool is_scoped_route_name(std::string_view name);
// Whether `name` is one of kLibraryCrates.
bool is_library_crate(std::string_view name);

// What one call built its tokens from, for hosts that report more than the
// compiler does. The bridge reads none of it and asks for none.
struct Registration {
    // Out of line, compiled once: a registration is eight lists and strings,
    // and the units that grow or drop a list of them would each compile
    // their moves and drops. Moves only: a registration is handed on.
    Registration();
    Registration(Registration&& other) noexcept;
    ~Registration();

    // "GET" ... "PATCH" and custom methods as written, in the guard's order.
    std::vector<std::string> methods;
    std::string path;                   // the path literal's value
    std::string resource_name;          // the `name` option, or the handler's name
    std::vector<std::string> guards;    // the `guard` paths, compact source, in order
    std::vector<std::string> wrappers;  // the `wrap` expressions, compact source, in order
    std::string handler;                // the handler's name as written (`r#` kept)
    // The attribute the registration comes from: a stacked method attribute
    // from its "#" to its "]", otherwise the call site at both ends.
    Span start;
    Span end;
};

// A warning that the routing package logged while the call validated a
// route path; the record went to the logging facade as well.
struct Warning {
    std::string_view target;
    std::string_view message;
    Span span;  // the path literal
};

// Warnings are plain values: their lists grow as bytes, with no vector
// growth of their own compiled in every unit that records one.
using Warnings = PlainVec<Warning>;

struct Answer {
    // The messages of the error that the call answers with; each becomes one
    // compile-error invocation after the item.
    std::vector<syntax::ErrorMessage> errors;
    // One per registered resource, in the order of the generated code.
    std::vector<Registration> registrations;
    Warnings warnings;
};

// What one macro call hands the library besides its two streams. An entry
// that fails records its error in `answer` and returns the item exactly as
// received; the boundary appends the compile-error invocations.
struct CallContext {
    Span call_site;  // the span of the attribute invocation being expanded
    Answer& answer;
    // Off when the host reads only the tokens and errors (the compiler
    // bridge): the entries then build no registrations.
    bool registrations = true;
    // Set when the host takes an answer in pieces (output.hpp): an entry may
    // then put its answer there, and the tokens it returns come after it.
    Output* output = nullptr;
};

// Every entry is an attribute macro: (argument tokens, item tokens) -> tokens.
using EntryFn = TokenStream (*)(const CallContext&, TokenStream args, TokenStream item);

struct MacroEntry {
    std::string_view name;
    EntryFn run;
};

// The fourteen entries, in their fixed order.
std::span<const MacroEntry> macro_table();

// The entry named `name`, or nothing.
const MacroEntry* find_entry(std::string_view name);

// The outcome of one call through the panic boundary: the output stream, or
// the message of the panic that ended the call (and no tokens), with what
// the call built either from (after a panic, what it had built so far).
struct Expansion {
    // Out of line: the answer's lists would otherwise be dropped by code
    // compiled into every unit that holds an expansion.
    Expansion();
    Expansion(Expansion&& other) noexcept;
    ~Expansion();

    std::optional<TokenStream> tokens;
    std::string panic_message;
    Answer answer;
    bool ok() const { return tokens.has_value(); }
};

// How much of the answer a host reads: everything, or only the tokens and
// the errors (which the tokens carry anyway). Tokens and errors are the same
// either way.
enum class Answering { Everything, TokensOnly };

// Runs one entry behind the panic boundary. Nothing else escapes: an unknown
// entry name or an unexpected failure also comes back as a panic message.
// With `pieces`, the answer is what the entry put there followed by the
// returned tokens (see CallContext::output).
Expansion expand(std::string_view entry, TokenStream args, TokenStream item, Span call_site,
                 Answering answering = Answering::Everything, Output* pieces = nullptr);

// The item exactly as received, followed by the error's compile-error invocations.
TokenStream input_and_compile_error(TokenStream item, const syntax::Error& error);

// `main` and `test`: the runtime's entry attribute in front of the item.
TokenStream runtime_main(const CallContext& cx, TokenStream args, TokenStream item);
TokenStream runtime_test(const CallContext& cx, TokenStream args, TokenStream item);

}  // namespace tarvo::codegen
