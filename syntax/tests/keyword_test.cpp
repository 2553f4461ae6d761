// The keyword test that the parser asks at nearly every identifier: every
// reserved word of the language is one, words that share a first letter and
// a length with one, or differ from one in case or by a character, are not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {
namespace {

TEST(Keyword, ReservedWordsAndNearMisses) {
    for (std::string_view word :
         {"Self",    "_",     "abstract", "as",     "async",  "await",  "become",  "box",
          "break",   "const", "continue", "crate",  "do",     "dyn",    "else",    "enum",
          "extern",  "false", "final",    "fn",     "for",    "if",     "impl",    "in",
          "let",     "loop",  "macro",    "match",  "mod",    "move",   "mut",     "override",
          "priv",    "pub",   "ref",      "return", "self",   "static", "struct",  "super",
          "trait",   "true",  "try",      "type",   "typeof", "unsafe", "unsized", "use",
          "virtual", "where", "while",    "yield"})
        EXPECT_TRUE(is_keyword(word)) << word;
    for (std::string_view word :
         {"",         "a",         "fo",           "fx",     "SELF",  "self_",
          "Selfs",    "abstracts", "continuE",     "__",     "union", "macro_rules",
          "raw",      "auto",      "HttpResponse", "finish", "Ok",    "an_identifier_of_sixteen",
          "\xc3\xa9", "f\xc3\xb6r"})
        EXPECT_FALSE(is_keyword(word)) << word;
}

}  // namespace
}  // namespace tarvo::syntax
