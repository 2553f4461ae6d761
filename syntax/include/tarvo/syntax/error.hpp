// Error values: an ordered list of messages, each with a start and an end
// span. They reach the user as compile-error invocations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/join.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

struct ErrorMessage {
    Span start;
    Span end;
    std::string text;
    friend bool operator==(const ErrorMessage&, const ErrorMessage&) = default;
};

// The parser's and codegen's messages are put together by support's join.
using tarvo::join;

class Error {
  public:
    // The move and the drop out of line: an error is moved and dropped on
    // every failing path of the parser, and inline these would be compiled
    // into each of them in every unit (an empty one is three null pointers,
    // made inline). Moves only: an error is handed up, never duplicated.
    Error() = default;
    Error(const Error& other) = delete;
    Error(Error&& other) noexcept;
    Error& operator=(const Error& other) = delete;
    Error& operator=(Error&& other) noexcept;
    ~Error();

    // An error at one span: both ends there. Cold, like the other makers:
    // they run only on failing paths, which the compiler then optimises for
    // size and moves out of the way of the parser's hot paths.
    [[gnu::cold]] static Error at(Span span, std::string message);
    [[gnu::cold]] static Error between(Span start, Span end, std::string message);
    // An error over a token sequence: from its first token to its last, both
    // the call-site span when the sequence is empty.
    [[gnu::cold]] static Error spanned(const TokenStream& tokens, Span call_site,
                                       std::string message);

    const std::vector<ErrorMessage>& messages() const { return messages_; }

    // Appends the other error's messages after this one's. Cold too, like
    // everything below that only a failure runs.
    [[gnu::cold]] void combine(Error other);

    // The same place under a new message: the start span of the first message.
    [[gnu::cold]] Error reported_as(std::string message) const;

    // The start span of the first message.
    Span span() const { return messages_.front().start; }

    // One "::core::compile_error! { "message" }" per message, in order.
    [[gnu::cold]] TokenStream to_compile_error() const;

    friend bool operator==(const Error&, const Error&);

  private:
    std::vector<ErrorMessage> messages_;
};

}  // namespace tarvo::syntax
