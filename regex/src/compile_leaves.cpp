// Characters, classes and assertions, with the flags that change what they
// match.
#include "compiler_impl.hpp"

namespace tarvo::regex::detail {

// Shared last step of the characters, the dot and the classes. A set holding a single character
// becomes a Char; another set becomes a Class whose `arg` is the index of its first range and
// whose `out1` is their number. For two ranges added after five others, that is 5 and 2.
Result<Frag, ErrorKind> Compiler::c_set(const CharSet& set) {
    const auto ranges = set.ranges();
    if (ranges.size() == 1 && ranges[0].lo == ranges[0].hi) {
        TARVO_TRY(const InstId inst, emit(Op::Char, ranges[0].lo));
        return Frag{inst, single(hole(inst, 0))};
    }
    // The appends below check nothing themselves, so the room is checked before the first of them.
    TARVO_TRY(Unit room, reserve(ranges.size() * sizeof(CharRange)));
    (void)room;
    // Taken before the appends, so `arg` is the index the first range is about to get.
    TARVO_TRY(const InstId inst, emit(Op::Class, static_cast<std::uint32_t>(prog_.ranges.size())));
    for (const CharRange& r : ranges)
        prog_.ranges.push_back(r);
    // A count, not a target: only `out` is an exit, and copy_of() leaves this field of a Class
    // alone.
    prog_.insts[inst].out1 = static_cast<std::uint32_t>(ranges.size());
    return Frag{inst, single(hole(inst, 0))};
}

Result<Frag, ErrorKind> Compiler::c_literal(char32_t c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Skips building a set where case changes nothing: 'k' without the flag, '7' with or without
    // it.
    if (c <= 0x10FFFF && !(letter && flags_.case_insensitive())) {
        TARVO_TRY(const InstId inst, emit(Op::Char, c));
        return Frag{inst, single(hole(inst, 0))};
    }
    CharSet set(c, c);
    if (flags_.case_insensitive()) set.add_ascii_case();
    return c_set(set);
}

Result<Frag, ErrorKind> Compiler::c_dot() {
    CharSet set(0, 0x10FFFF);
    if (!flags_.dot_matches_new_line()) {
        CharSet line_ends('\n', '\n');
        if (flags_.crlf()) line_ends.add('\r', '\r');
        // The set held the characters to leave out: '\n', and '\r' too under the crlf flag.
        line_ends.negate();
        set = line_ends;
    }
    return c_set(set);
}

Result<Frag, ErrorKind> Compiler::c_bracket(const ast::Node& cls) {
    CharSet set;
    for (const ast::ClassItem& item : ast_.items_of(cls)) {
        CharSet part;
        switch (item.kind) {
            case ast::ClassItem::Kind::Range:
                part.add(item.lo, item.hi);
                break;
            case ast::ClassItem::Kind::Perl:
                part = perl_set(item.perl);
                break;
            case ast::ClassItem::Kind::Posix:
                part = posix_set(item.posix);
                break;
        }
        // Negates this item alone, before it joins the others; the negation of the whole class
        // waits until all are in.
        if (item.negated) part.negate();
        set.add(part);
    }
    // Must come before the negation. For [^a] the set grows to a and A, and negating leaves both
    // out; negated first, it would still hold A, and adding cases would bring a back.
    if (flags_.case_insensitive()) set.add_ascii_case();
    if (cls.flag) set.negate();
    return c_set(set);
}

Result<Frag, ErrorKind> Compiler::c_assertion(ast::AssertionKind kind) {
    using A = ast::AssertionKind;
    Look look = Look::StartText;
    switch (kind) {
        // Without multi_line the line assertions are the text assertions, and crlf makes no
        // difference to them.
        case A::StartLine:
            look = !flags_.multi_line() ? Look::StartText
                   : flags_.crlf()      ? Look::StartLineCrlf
                                        : Look::StartLine;
            break;
        case A::EndLine:
            look = !flags_.multi_line() ? Look::EndText
                   : flags_.crlf()      ? Look::EndLineCrlf
                                        : Look::EndLine;
            break;
        case A::StartText:
            look = Look::StartText;
            break;
        case A::EndText:
            look = Look::EndText;
            break;
        case A::WordBoundary:
            look = Look::WordBoundary;
            break;
        case A::NotWordBoundary:
            look = Look::NotWordBoundary;
            break;
        case A::StartWord:
            look = Look::StartWord;
            break;
        case A::EndWord:
            look = Look::EndWord;
            break;
        case A::StartWordHalf:
            look = Look::StartWordHalf;
            break;
        case A::EndWordHalf:
            look = Look::EndWordHalf;
            break;
    }
    TARVO_TRY(const InstId inst, emit_once(Op::Assert, 0, look));
    return Frag{inst, single(hole(inst, 0))};
}

}  // namespace tarvo::regex::detail
