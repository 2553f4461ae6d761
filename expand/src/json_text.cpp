#include "tarvo/expand/json_text.hpp"

#include <nlohmann/json.hpp>

namespace tarvo::cli {

void append_json_string(std::string& out, std::string_view text) {
    const std::string dumped =
        nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The recorded data that lines are compared with writes backspace and
    // form feed as \u0008 and \u000c, where the library writes \b and \f.
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        if (dumped[i] != '\\' || i + 1 == dumped.size()) {
            out += dumped[i];
            continue;
        }
        const char next = dumped[++i];
        if (next == 'b')
            out += "\\u0008";
        else if (next == 'f')
            out += "\\u000c";
        else
            out += {'\\', next};
    }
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
