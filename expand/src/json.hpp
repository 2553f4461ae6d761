// JSON string literals for the JSON-lines output of expand and routes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cli {

// `text` as a JSON string: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) copied.
std::string json_quote(std::string_view text);

std::string json_quote_all(const std::vector<std::string>& items);

}  // namespace tarvo::cli
