/*
 * Builds JSON strings and string arrays with nlohmann/json.
 */
#include "json_text.hpp"

#include <nlohmann/json.hpp>

namespace tarvo::cli {

void append_json_string(std::string& out, std::string_view text) {
    // Indent -1 keeps the output on one line, false leaves non-ASCII text unescaped, and replace
    // puts U+FFFD for invalid UTF-8 where the default handler would throw.
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string json_string(std::string_view text) {
    std::string out;
    append_json_string(out, text);
    return out;
}

std::string json_string_array(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        append_json_string(out, items[i]);
    }
    return out + "]";
}

}  // namespace tarvo::cli
