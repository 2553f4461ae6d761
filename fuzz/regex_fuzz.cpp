// The regular-expression engine. Input: the expression on the first line,
// the haystack after it. A compiled expression searches without failing and
// its answers agree with each other; an escaped text matches itself.
#include "fuzz_check.hpp"
#include "tarvo/regex/regex.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    auto [pattern, haystack] = fuzz::split_first_line(fuzz::as_text(data, size));
    if (auto re = regex::Regex::compile(pattern)) {
        fuzz::require(re->as_str() == pattern, "an expression keeps its text");
        fuzz::require(re->group_names().size() == re->captures_len(), "one name slot per group");
        auto caps = re->captures(haystack);
        fuzz::require(caps.has_value() == re->is_match(haystack), "captures and is_match agree",
                      haystack);
        if (caps) {
            fuzz::require(caps->size() == re->captures_len(), "one entry per group");
            fuzz::require((*caps)[0].has_value(), "a match has group 0");
            for (const auto& m : *caps)
                if (m)
                    fuzz::require(m->start <= m->end && m->end <= haystack.size(),
                                  "groups lie inside the haystack");
        }
    }
    if (fuzz::is_utf8(haystack)) {
        std::string escaped = regex::escape(haystack);
        auto literal = regex::Regex::compile(escaped);
        if (literal) {
            fuzz::require(literal->is_match(haystack), "an escaped text matches itself", escaped);
            auto m = literal->captures(haystack);
            fuzz::require(m && (*m)[0] && (*m)[0]->start == 0 && (*m)[0]->end == haystack.size(),
                          "an escaped text matches all of itself", escaped);
        }
    }
    return 0;
}
