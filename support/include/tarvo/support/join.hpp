// A message put together from its pieces: `join({"expected `", kw, "`"})`.
// One out-of-line place for the messages that failing paths build, instead
// of a chain of string additions compiled into each of them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvo {

[[gnu::cold]] std::string join(std::initializer_list<std::string_view> pieces);

}  // namespace tarvo
