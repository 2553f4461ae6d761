// The face of the code-generation library towards a compiler host: the macro
// table, the host-independent entry point and error recovery.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/token.hpp"

namespace tarvo::codegen {

using syntax::Span;
using syntax::TokenStream;

// What one macro call hands the library besides its two streams.
struct CallContext {
    Span call_site;  // the span of the attribute invocation being expanded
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
// the message of the panic that ended the call (and no tokens).
struct Expansion {
    std::optional<TokenStream> tokens;
    std::string panic_message;
    bool ok() const { return tokens.has_value(); }
};

// Runs one entry behind the panic boundary. Nothing else escapes: an unknown
// entry name or an unexpected failure also comes back as a panic message.
Expansion expand(std::string_view entry, TokenStream args, TokenStream item, Span call_site);

// The item exactly as received, followed by the error's compile-error invocations.
TokenStream input_and_compile_error(TokenStream item, const syntax::Error& error);

// `main` and `test`: the runtime's entry attribute in front of the item.
TokenStream runtime_main(const CallContext& cx, TokenStream args, TokenStream item);
TokenStream runtime_test(const CallContext& cx, TokenStream args, TokenStream item);

}  // namespace tarvo::codegen
