// The parser's state and its pieces, shared by the files that implement it
// (parser.cpp: the main loop, groups, flags and repetitions; parse_escape.cpp:
// backslash sequences; parse_class.cpp: bracketed classes).
#pragma once

#include <cstdint>
#include <string_view>

#include "ast.hpp"
#include "error.hpp"
#include "tarvo/support/result.hpp"
#include "utf8.hpp"

namespace tarvo::regex {

// What peek() gives at the end: no decoded character has this value (not
// even utf8::kInvalid).
inline constexpr char32_t kNoChar = 0xFFFFFFFF;

// What a backslash sequence (or a single character) stands for before it is
// placed: in a sequence, inside a class, or as one end of a class range.
struct Primitive {
    enum class Kind { Literal, Assertion, Perl, Dot } kind;
    char32_t c = 0;
    ast::AssertionKind assertion = ast::AssertionKind::StartText;
    ast::PerlKind perl = ast::PerlKind::Digit;
    bool negated = false;
};

// The group names of a pattern once there are many: a hash set of views
// into the pattern, open addressing (a name is never empty, so an empty view
// marks a free slot).
class NameSet {
  public:
    // Adds `name`; false when it is there already.
    [[gnu::cold]] bool insert(std::string_view name);

  private:
    [[gnu::cold]] void grow();
    PlainVec<std::string_view> slots_;  // a power of two of them, or none
    std::size_t size_ = 0;
};

class Parser {
  public:
    // Reads into `tree`, which must be empty.
    Parser(std::string_view pattern, ast::Ast& tree) : text_(pattern), ast_(tree) {}

    Result<Unit, ErrorKind> parse();

    // --- cursor (parser.cpp) ---
    bool eof() const { return pos_ >= text_.size(); }
    // The character at the cursor; a value no pattern character has at the end.
    // An ASCII character is read in place; anything else in one function
    // that every call shares (parser.cpp).
    char32_t ch() const {
        if (eof()) return utf8::kInvalid;
        const auto byte = static_cast<unsigned char>(text_[pos_]);
        return byte < 0x80 ? byte : ch_slow();
    }
    // Moves past the current character; false when that reaches the end.
    bool bump() {
        if (eof()) return false;
        pos_ += static_cast<unsigned char>(text_[pos_]) < 0x80 ? 1 : char_len();
        return !eof();
    }
    // bump(), then skips whitespace and comments in verbose mode.
    bool bump_and_bump_space();
    // Skips whitespace and comments, in verbose mode only.
    void bump_space() {
        if (ignore_whitespace_) skip_space();
    }
    // Moves past `prefix` when the text at the cursor starts with it.
    bool bump_if(std::string_view prefix);
    // The character after the current one; kNoChar at the end.
    char32_t peek() const;
    // peek(), skipping whitespace and comments in verbose mode.
    char32_t peek_space() const { return ignore_whitespace_ ? peek_skipping_space() : peek(); }

    // --- escapes (parse_escape.cpp) ---
    Result<Primitive, ErrorKind> parse_escape();

    // --- classes (parse_class.cpp) ---
    // The class node; its members are appended to the tree's class_items.
    Result<ast::Node, ErrorKind> parse_bracket_class();

  private:
    // An open group, or the branches of an alternation read so far in the
    // innermost open group. The lists of every open frame and the sequence
    // being read lie end to end in ids_: a frame's list (the sequence that
    // preceded its group, or its branches) starts at `start` and ends where
    // the next frame's list, or the current sequence, starts.
    struct Frame {
        bool alternation = false;
        bool saved_ignore_whitespace = false;
        std::uint32_t start = 0;
        ast::Node group;  // a group frame's node, without its child yet
    };

    // parser.cpp
    // Adds `node` to the tree and its id to the current sequence.
    void push(const ast::Node& node);
    bool sequence_empty() const { return ids_.size() == seq_start_; }
    // Opens a frame whose list starts where the current sequence does.
    Frame& open_frame();
    Result<Unit, ErrorKind> push_group();
    Result<Unit, ErrorKind> pop_group();
    Result<ast::NodeId, ErrorKind> pop_group_end();
    void push_alternate();
    Result<Unit, ErrorKind> parse_uncounted_repetition();
    // Cold: a few route patterns count their repetitions, and reading the
    // count is little of what compiling such a pattern costs.
    [[gnu::cold]] Result<Unit, ErrorKind> parse_counted_repetition();
    Result<ast::Node, ErrorKind> repetition_of_last(ErrorKind missing);
    [[gnu::cold]] Result<std::uint32_t, ErrorKind> parse_decimal();
    Result<Unit, ErrorKind> parse_primitive();
    // The current sequence as one node (removed from ids_).
    ast::NodeId concat_node();
    // The ids from `start` to the end as a node of `kind` (removed from ids_).
    ast::NodeId list_node(ast::Kind kind, std::size_t start);
    Result<std::uint32_t, ErrorKind> next_capture_index();
    Result<Unit, ErrorKind> parse_capture_name(std::uint32_t index);
    Result<ast::FlagChanges, ErrorKind> parse_flags(bool& empty);

    // parse_escape.cpp
    // Cold, like the other escapes and classes that route patterns hardly
    // ever use: compiled small, they cost the layer less to compile.
    [[gnu::cold]] Result<char32_t, ErrorKind> parse_hex();
    [[gnu::cold]] Result<char32_t, ErrorKind> parse_hex_digits(int digits);
    [[gnu::cold]] Result<char32_t, ErrorKind> parse_hex_brace();
    // WordBoundary when the brace is no special word boundary.
    [[gnu::cold]] Result<ast::AssertionKind, ErrorKind> maybe_parse_special_word_boundary();

    // parse_class.cpp
    Result<ast::ClassItem, ErrorKind> parse_class_range();
    Result<Primitive, ErrorKind> parse_class_primitive();
    // False, with the cursor left at the "[", when there is none.
    [[gnu::cold]] bool maybe_parse_posix_class(ast::ClassItem& item);

    // Verbose mode, which route patterns hardly ever turn on.
    [[gnu::cold]] void skip_space();
    [[gnu::cold]] char32_t peek_skipping_space() const;

    [[gnu::noinline]] utf8::Decoded decode_at(std::size_t at) const;
    // The length of the character at `at` (< the text's size).
    std::size_t len_at(std::size_t at) const {
        return static_cast<unsigned char>(text_[at]) < 0x80 ? 1 : decode_at(at).len;
    }
    // The byte at `at`, or NUL past the end.
    char byte_at(std::size_t at) const { return at < text_.size() ? text_[at] : '\0'; }
    char32_t ch_slow() const;
    std::size_t char_len() const;

    std::string_view text_;
    std::size_t pos_ = 0;
    bool ignore_whitespace_ = false;
    ast::Ast& ast_;
    PlainVec<Frame> stack_;
    PlainVec<ast::NodeId> ids_;
    std::size_t seq_start_ = 0;        // where the current sequence starts in ids_
    std::uint32_t capture_count_ = 0;  // groups opened so far, group 0 not counted
    // Whether a group already has the name; the names taken so far are
    // views into the pattern, looked up in a hash set only once there are
    // many of them.
    bool name_taken(std::string_view name);
    PlainVec<std::string_view> names_;
    NameSet many_names_;
};

}  // namespace tarvo::regex
