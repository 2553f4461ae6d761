// The compiled automaton: a Thompson NFA over scalar values, in which every
// instruction either consumes one character, tests a position, records a
// capture position, or forks.
#pragma once

#include <cstdint>
#include <string>

#include "charset.hpp"
#include "tarvo/support/plain_vec.hpp"

namespace tarvo::regex {

using InstId = std::uint32_t;

enum class Op : std::uint8_t {
    Char,    // one scalar value (arg); continue at out
    Class,   // any value in ranges[arg, arg + out1); continue at out
    Split,   // continue at out first, then at out1
    Save,    // record the position in slot arg; continue at out
    Assert,  // continue at out if `look` holds at the position
    Match,
};

// Position tests, with the line and word definitions already chosen.
enum class Look : std::uint8_t {
    StartText,
    EndText,
    StartLine,
    EndLine,
    StartLineCrlf,
    EndLineCrlf,
    WordBoundary,
    NotWordBoundary,
    StartWord,
    EndWord,
    StartWordHalf,
    EndWordHalf,
};

struct Inst {
    Op op;
    Look look;
    InstId out;
    InstId out1;
    std::uint32_t arg;
};

}  // namespace tarvo::regex

namespace tarvo::regex {

class SearchCacheSlot;  // regex.cpp

struct Program {
    std::string pattern;
    PlainVec<Inst> insts;
    PlainVec<CharRange> ranges;
    InstId start = 0;
    // Every path from the start tests for the start of the text before it
    // consumes anything, so a search only needs to start at offset 0.
    bool anchored_start = false;
    // For an anchored program: the UTF-8 text that every match begins with
    // (the characters before its first branch or class), so a search of a
    // haystack that does not begin with it ends before it starts.
    std::string anchored_prefix;
    // One per group, group 0 first: where its name lies in `pattern`.
    PlainVec<ast::GroupName> group_names;
    // Where searches keep their spare working memory: beside the program,
    // owned with it (see Regex::compile); none for a program on its own.
    const SearchCacheSlot* cache = nullptr;
};

}  // namespace tarvo::regex
