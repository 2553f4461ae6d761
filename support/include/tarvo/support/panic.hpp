// The panic that ends a macro call. Only the route pattern parser raises it
// on user input; internal invariant checks raise it too. The host boundary
// (codegen's expand) catches it and turns it into the call's failure message.
#pragma once

#include <exception>
#include <string>

namespace tarvo {

class Panic : public std::exception {
  public:
    explicit Panic(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }

  private:
    std::string message_;
};

[[noreturn]] inline void panic(std::string message) {
    throw Panic(std::move(message));
}

}  // namespace tarvo
