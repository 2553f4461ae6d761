#include "tarvo/support/panic.hpp"

namespace tarvo {

const char* Panic::what() const noexcept {
    return message_.c_str();
}

void panic(const char* message) {
    throw Panic(message);
}

void panic(std::string_view message) {
    throw Panic(std::string(message));
}

void panic(std::string&& message) {
    throw Panic(std::move(message));
}

}  // namespace tarvo
