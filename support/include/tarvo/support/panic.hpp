// The panic that ends a macro call. Only the route pattern parser raises it
// on user input; internal invariant checks raise it too. The host boundary
// (codegen's expand) catches it and turns it into the call's failure message.
//
// panic() is out of line and cold: a call site compiles to one call rather
// than the construction and throw of the exception, and Panic's key function
// (what) gives its vtable and type info one home instead of one per unit.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tarvo {

class Panic : public std::exception {
  public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override;
    const std::string& message() const noexcept { return message_; }

  private:
    std::string message_;
};

[[noreturn, gnu::cold]] void panic(const char* message);
[[noreturn, gnu::cold]] void panic(std::string_view message);
[[noreturn, gnu::cold]] void panic(std::string&& message);

}  // namespace tarvo
