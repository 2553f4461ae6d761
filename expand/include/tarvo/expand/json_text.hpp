// JSON string literals for the commands that print one JSON object per
// line. There is one escaper, the JSON library's: '"' and '\' get a
// backslash, control characters their short escapes or \u00XX in lower-case
// hex, and all other text (non-ASCII UTF-8 and DEL included) is copied, so
// that lines can be diffed byte for byte. JSON text must be UTF-8: the
// commands refuse inputs that are not, and a byte that is not UTF-8 in what
// is left (a file name) becomes U+FFFD, so every line is valid JSON.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::cli {

void append_json_string(std::string& out, std::string_view text);
std::string json_string(std::string_view text);
std::string json_string_array(const std::vector<std::string>& items);

}  // namespace tarvo::cli
