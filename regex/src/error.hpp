// Every way the engine refuses an expression, with its one-line description.
#pragma once

#include <string_view>

namespace tarvo::regex {

// Gives each refusal its own value, which a failing step returns in its result and which describe
// takes to get the text for it. The parser stops at the first failure it meets, so a pattern with
// several mistakes reports just one. The nesting check runs after the whole pattern has parsed, so
// NestLimitExceeded comes up for a pattern whose syntax was accepted.
enum class ErrorKind {
    // groups
    GroupUnclosed,
    GroupUnopened,
    GroupFlagsUnclosed,
    FlagsEmpty,
    LookAroundUnsupported,
    GroupNameMissing,
    GroupNameUnclosed,
    GroupNameEmpty,
    GroupNameInvalid,
    GroupNameDuplicate,
    CaptureLimitExceeded,
    // inline flags
    FlagUnrecognized,
    FlagRepeatedNegation,
    FlagDuplicate,
    FlagDanglingNegation,
    FlagUnexpectedEof,
    // escapes
    BackreferenceUnsupported,
    UnicodeClassUnsupported,
    EscapeUnrecognized,
    EscapeUnexpectedEof,
    // The pattern ends right after "\b{", where a boundary name and a repetition count are both
    // still possible.
    SpecialWordOrRepetitionUnexpectedEof,
    SpecialWordBoundaryUnrecognized,
    SpecialWordBoundaryUnclosed,
    HexUnexpectedEof,
    HexFixedInvalid,
    HexFixedUnexpectedEof,
    HexFixedInvalidDigit,
    HexBraceInvalid,
    HexBraceEmpty,
    HexBraceUnexpectedEof,
    HexBraceInvalidDigit,
    // repetitions
    RepetitionMissing,
    RepetitionCountedMissing,
    RepetitionCountUnclosed,
    RepetitionCommaUnclosed,
    RepetitionMinMaxUnclosed,
    RepetitionCountInvalid,
    RepetitionBraceExpected,
    RepetitionCountIncomplete,
    DecimalInvalid,
    DecimalEmpty,
    // character classes
    ClassUnclosed,
    ClassNegatedUnclosed,
    ClassNonEmptyUnclosed,
    ClassDashUnclosed,
    ClassBracketUnclosed,
    ClassNested,
    ClassIntersection,
    ClassDifference,
    ClassSymmetricDifference,
    ClassRangeInvalid,
    ClassRangeLiteral,
    ClassEscapeInvalid,
    ClassPosixUnrecognized,
    // limits
    NestLimitExceeded,
    SizeLimitExceeded,
    SlotLimitExceeded,
    StateLimitExceeded,
};

std::string_view describe(ErrorKind kind);

}  // namespace tarvo::regex
