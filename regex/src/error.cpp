#include "error.hpp"

namespace tarvo::regex {

std::string_view describe(ErrorKind kind) {
    switch (kind) {
        case ErrorKind::GroupUnclosed:
            return "found open group without closing ')'";
        case ErrorKind::GroupUnopened:
            return "found closing ')' without matching '('";
        case ErrorKind::GroupFlagsUnclosed:
            return "expected closing ')', but got end of pattern";
        case ErrorKind::FlagsEmpty:
            return "empty flag directive '(?)' is not allowed";
        case ErrorKind::LookAroundUnsupported:
            return "look-around is not supported";
        case ErrorKind::GroupNameMissing:
            return "expected capture group name, but got end of pattern";
        case ErrorKind::GroupNameUnclosed:
            return "expected end of capture group name, but got end of pattern";
        case ErrorKind::GroupNameEmpty:
            return "empty capture group names are not allowed";
        case ErrorKind::GroupNameInvalid:
            return "invalid group name";
        case ErrorKind::GroupNameDuplicate:
            return "duplicate capture group name";
        case ErrorKind::CaptureLimitExceeded:
            return "too many capture groups";
        case ErrorKind::FlagUnrecognized:
            return "unrecognized inline flag";
        case ErrorKind::FlagRepeatedNegation:
            return "inline flag negation cannot be repeated";
        case ErrorKind::FlagDuplicate:
            return "duplicate inline flag is not allowed";
        case ErrorKind::FlagDanglingNegation:
            return "inline flags cannot end with negation directive";
        case ErrorKind::FlagUnexpectedEof:
            return "expected ':' or ')' to end inline flags, but got end of pattern";
        case ErrorKind::BackreferenceUnsupported:
            return "backreferences are not supported";
        case ErrorKind::UnicodeClassUnsupported:
            return "Unicode character classes are not supported";
        case ErrorKind::EscapeUnrecognized:
            return "unrecognized escape sequence";
        case ErrorKind::EscapeUnexpectedEof:
            return "saw start of escape sequence, but saw end of pattern before it finished";
        case ErrorKind::SpecialWordOrRepetitionUnexpectedEof:
            return "found start of special word boundary or repetition without an end";
        case ErrorKind::SpecialWordBoundaryUnrecognized:
            return "special word boundary assertion is unrecognized";
        case ErrorKind::SpecialWordBoundaryUnclosed:
            return "special word boundary assertion is unclosed or has an invalid character";
        case ErrorKind::HexUnexpectedEof:
            return "expected hexadecimal number, but saw end of pattern first";
        case ErrorKind::HexFixedInvalid:
            return "got invalid fixed length hexadecimal number";
        case ErrorKind::HexFixedUnexpectedEof:
            return "expected fixed length hexadecimal number, but saw end of pattern first";
        case ErrorKind::HexFixedInvalidDigit:
            return "expected fixed length hexadecimal number, but got non-hex digit";
        case ErrorKind::HexBraceInvalid:
            return "got invalid hexadecimal number in braces";
        case ErrorKind::HexBraceEmpty:
            return "expected hexadecimal number in braces, but got no digits";
        case ErrorKind::HexBraceUnexpectedEof:
            return "expected hexadecimal number, but saw end of pattern before closing brace";
        case ErrorKind::HexBraceInvalidDigit:
            return "expected hexadecimal number in braces, but got non-hex digit";
        case ErrorKind::RepetitionMissing:
            return "uncounted repetition operator must be applied to a sub-expression";
        case ErrorKind::RepetitionCountedMissing:
            return "counted repetition operator must be applied to a sub-expression";
        case ErrorKind::RepetitionCountUnclosed:
            return "found unclosed counted repetition operator";
        case ErrorKind::RepetitionCommaUnclosed:
            return "found counted repetition operator with a comma that is unclosed";
        case ErrorKind::RepetitionMinMaxUnclosed:
            return "found counted repetition with min and max that is unclosed";
        case ErrorKind::RepetitionCountInvalid:
            return "found counted repetition with a min bigger than its max";
        case ErrorKind::RepetitionBraceExpected:
            return "expected closing brace for counted repetition, but got something else";
        case ErrorKind::RepetitionCountIncomplete:
            return "found incomplete and unclosed counted repetition operator";
        case ErrorKind::DecimalInvalid:
            return "got invalid decimal number";
        case ErrorKind::DecimalEmpty:
            return "expected decimal number, but found no digits";
        case ErrorKind::ClassUnclosed:
            return "found unclosed character class";
        case ErrorKind::ClassNegatedUnclosed:
            return "negated character class has no closing bracket";
        case ErrorKind::ClassNonEmptyUnclosed:
            return "non-empty character class has no closing bracket";
        case ErrorKind::ClassDashUnclosed:
            return "non-empty character class has no closing bracket after dash";
        case ErrorKind::ClassBracketUnclosed:
            return "character class begins with literal ']' but has no closing bracket";
        case ErrorKind::ClassNested:
            return "nested character classes are not supported";
        case ErrorKind::ClassIntersection:
            return "character class intersection is not supported";
        case ErrorKind::ClassDifference:
            return "character class difference is not supported";
        case ErrorKind::ClassSymmetricDifference:
            return "character class symmetric difference is not supported";
        case ErrorKind::ClassRangeInvalid:
            return "invalid range in character class";
        case ErrorKind::ClassRangeLiteral:
            return "character class ranges must start and end with a single character";
        case ErrorKind::ClassEscapeInvalid:
            return "invalid escape sequence in character class";
        case ErrorKind::ClassPosixUnrecognized:
            return "unrecognized POSIX character class";
        case ErrorKind::NestLimitExceeded:
            return "pattern has too much nesting";
        case ErrorKind::SizeLimitExceeded:
            return "compiled regex exceeded size limit";
        case ErrorKind::SlotLimitExceeded:
            return "capture group slots exhausted";
        case ErrorKind::StateLimitExceeded:
            return "exhausted state IDs, too many states";
    }
    return "unknown error";
}

}  // namespace tarvo::regex
