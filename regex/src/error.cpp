/*
 * Turns the reason a pattern was refused into a fixed English sentence. The kind's numeric value
 * is the index into a constant table of texts, so the order of the rows is what ties a text to its
 * kind. The size of the table is checked against the enumeration when compiling, and describe()
 * checks the index again at run time, falling back to a general text. Nothing is built or
 * allocated here: check() gets its message by copying the view into a string of its own.
 */
#include "error.hpp"

namespace tarvo::regex {

namespace {

// In the order of ErrorKind: a table compiles to data, a switch to code.
constexpr std::string_view kDescriptions[] = {
    "found open group without closing ')'",                             // GroupUnclosed
    "found closing ')' without matching '('",                           // GroupUnopened
    "expected closing ')', but got end of pattern",                     // GroupFlagsUnclosed
    "empty flag directive '(?)' is not allowed",                        // FlagsEmpty
    "look-around is not supported",                                     // LookAroundUnsupported
    "expected capture group name, but got end of pattern",              // GroupNameMissing
    "expected end of capture group name, but got end of pattern",       // GroupNameUnclosed
    "empty capture group names are not allowed",                        // GroupNameEmpty
    "invalid group name",                                               // GroupNameInvalid
    "duplicate capture group name",                                     // GroupNameDuplicate
    "too many capture groups",                                          // CaptureLimitExceeded
    "unrecognized inline flag",                                         // FlagUnrecognized
    "inline flag negation cannot be repeated",                          // FlagRepeatedNegation
    "duplicate inline flag is not allowed",                             // FlagDuplicate
    "inline flags cannot end with negation directive",                  // FlagDanglingNegation
    "expected ':' or ')' to end inline flags, but got end of pattern",  // FlagUnexpectedEof
    "backreferences are not supported",                                 // BackreferenceUnsupported
    "Unicode character classes are not supported",                      // UnicodeClassUnsupported
    "unrecognized escape sequence",                                     // EscapeUnrecognized
    "saw start of escape sequence, but saw end of pattern before it finished",  // EscapeUnexpectedEof
    "found start of special word boundary or repetition without an end",  // SpecialWordOrRepetitionUnexpectedEof
    "special word boundary assertion is unrecognized",  // SpecialWordBoundaryUnrecognized
    "special word boundary assertion is unclosed or has an invalid character",  // SpecialWordBoundaryUnclosed
    "expected hexadecimal number, but saw end of pattern first",                // HexUnexpectedEof
    "got invalid fixed length hexadecimal number",                              // HexFixedInvalid
    "expected fixed length hexadecimal number, but saw end of pattern first",  // HexFixedUnexpectedEof
    "expected fixed length hexadecimal number, but got non-hex digit",  // HexFixedInvalidDigit
    "got invalid hexadecimal number in braces",                         // HexBraceInvalid
    "expected hexadecimal number in braces, but got no digits",         // HexBraceEmpty
    "expected hexadecimal number, but saw end of pattern before closing brace",  // HexBraceUnexpectedEof
    "expected hexadecimal number in braces, but got non-hex digit",       // HexBraceInvalidDigit
    "uncounted repetition operator must be applied to a sub-expression",  // RepetitionMissing
    "counted repetition operator must be applied to a sub-expression",  // RepetitionCountedMissing
    "found unclosed counted repetition operator",                       // RepetitionCountUnclosed
    "found counted repetition operator with a comma that is unclosed",  // RepetitionCommaUnclosed
    "found counted repetition with min and max that is unclosed",       // RepetitionMinMaxUnclosed
    "found counted repetition with a min bigger than its max",          // RepetitionCountInvalid
    "expected closing brace for counted repetition, but got something else",  // RepetitionBraceExpected
    "found incomplete and unclosed counted repetition operator",    // RepetitionCountIncomplete
    "got invalid decimal number",                                   // DecimalInvalid
    "expected decimal number, but found no digits",                 // DecimalEmpty
    "found unclosed character class",                               // ClassUnclosed
    "negated character class has no closing bracket",               // ClassNegatedUnclosed
    "non-empty character class has no closing bracket",             // ClassNonEmptyUnclosed
    "non-empty character class has no closing bracket after dash",  // ClassDashUnclosed
    "character class begins with literal ']' but has no closing bracket",  // ClassBracketUnclosed
    "nested character classes are not supported",                          // ClassNested
    "character class intersection is not supported",                       // ClassIntersection
    "character class difference is not supported",                         // ClassDifference
    "character class symmetric difference is not supported",  // ClassSymmetricDifference
    "invalid range in character class",                       // ClassRangeInvalid
    "character class ranges must start and end with a single character",  // ClassRangeLiteral
    "invalid escape sequence in character class",                         // ClassEscapeInvalid
    "unrecognized POSIX character class",                                 // ClassPosixUnrecognized
    "pattern has too much nesting",                                       // NestLimitExceeded
    "compiled regex exceeded size limit",                                 // SizeLimitExceeded
    "capture group slots exhausted",                                      // SlotLimitExceeded
    "exhausted state IDs, too many states",                               // StateLimitExceeded
};

// Counts the kinds from the last one, which works as long as the values run from 0 without gaps
// and StateLimitExceeded stays last. With the 58 rows above its value is 57. A kind added after it
// would not be counted: the assertion below would still hold, and describe() would answer "unknown
// error" for it. Put new kinds before it, or name the new last one here.
constexpr auto kKinds = static_cast<std::size_t>(ErrorKind::StateLimitExceeded) + 1;
// The array takes its length from its rows, so a row forgotten or left over stops the build. So
// does a comma missing between two rows, since adjacent literals join into one and the count falls
// to 57. Only the number is compared: two rows swapped would pass and give each kind the other's
// text, so a new row must go at the same position as its kind.
static_assert(sizeof kDescriptions / sizeof kDescriptions[0] == kKinds,
              "one description for every kind of error");

}  // namespace

// The view points at a string literal, which lives as long as the program, so a caller may keep it
// without copying.
std::string_view describe(ErrorKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // Kinds 0 to 57 read their row; a value of 58 or more, which only a cast or a kind left out of
    // the count could give, gets the general text instead of a read past the end of the table.
    return index < kKinds ? kDescriptions[index] : "unknown error";
}

}  // namespace tarvo::regex
