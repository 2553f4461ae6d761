// What checking a route pattern asks of the engine: whether it accepts an
// expression, and the escaping of literal text. Apart from regex.hpp so that
// its callers compile neither the expression type nor its containers.
#pragma once

#include <string>
#include <string_view>

#include "tarvo/support/result.hpp"

namespace tarvo::regex {

// Whether Regex::compile(pattern) succeeds, without keeping the program; on
// failure the error is the same one-line description.
Result<Unit, std::string> check(std::string_view pattern);

// Puts a backslash before every character of # $ & ( ) * + - . ? [ \ ] ^ { | } ~
// and copies every other character unchanged.
std::string escape(std::string_view text);
// The same, appended to `out`.
void escape(std::string_view text, std::string& out);

}  // namespace tarvo::regex
