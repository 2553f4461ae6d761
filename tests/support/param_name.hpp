// Short, readable names for value-parameterised tests: the case's index and
// the start of a text that identifies it, squeezed to what test names may
// hold. CTest shows these names; the whole value (a long expression, a
// struct's bytes) only makes the listing unreadable.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvo::testing {

inline constexpr std::size_t kParamNamePrefix = 24;

// "<index>_<text>": the text's ASCII letters and digits, every run of other
// characters between them written as one "_", cut after kParamNamePrefix
// characters; just "<index>" when the text has no letter or digit. The index
// keeps the names unique.
inline std::string short_param_name(std::size_t index, std::string_view text) {
    std::string words;
    bool gap = false;
    for (char c : text) {
        if (words.size() >= kParamNamePrefix) break;
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            gap = true;
            continue;
        }
        if (gap && !words.empty()) words += '_';
        words += c;
        gap = false;
    }
    std::string name = std::to_string(index);
    return words.empty() ? name : name + "_" + words;
}

// A name generator for INSTANTIATE_TEST_SUITE_P that names each case by
// `text(param)`.
template <class Text>
auto param_name(Text text) {
    return [text](const auto& info) { return short_param_name(info.index, text(info.param)); };
}

}  // namespace tarvo::testing
