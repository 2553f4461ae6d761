#include "json.hpp"

#include "tarvo/expand/json_text.hpp"

namespace tarvo::cli {

// One escaping for every JSON line the program prints.
std::string json_quote(std::string_view text) {
    return json_string(text);
}

std::string json_quote_all(const std::vector<std::string>& items) {
    return json_string_array(items);
}

}  // namespace tarvo::cli
