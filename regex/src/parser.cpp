// The parser's main loop: groups, alternation, flags and repetitions. It keeps
// an explicit stack of open groups instead of recursing, so that any nesting
// can be read and then refused by the nesting check.
#include "parser.hpp"

#include <cstdint>

#include "parser_impl.hpp"
#include "unicode.hpp"
#include "utf8.hpp"

namespace tarvo::regex {

namespace {

// Builds the syntax tree in one pass over the pattern. Each finished item becomes a node whose id
// is pushed on ids_, and seq_start_ marks where the current sequence begins there. A "(" or the
// first "|" of an alternation pushes a frame that remembers the enclosing start; a ")" or the end
// of the pattern folds the ids above that start into one node. A repetition takes back the last id
// and wraps it. An error ends the parse at once and leaves the tree half built.
bool is_capture_char(char32_t c, bool first) {
    if (c == '_') return true;
    // In ASCII the letters are the only alphabetic characters and the digits
    // the only numeric ones; only the rest needs the Unicode tables.
    if (c < 0x80) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (first) return letter;
        return letter || (c >= '0' && c <= '9') || c == '.' || c == '[' || c == ']';
    }
    if (first) return unicode::is_alphabetic(c);
    return c == '.' || c == '[' || c == ']' || unicode::is_alphanumeric(c);
}

// Picks the starting slot in NameSet; the names themselves are compared there, so a collision
// costs time but gives no wrong answer.
std::size_t name_hash(std::string_view name) {
    std::uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211u;
    }
    return static_cast<std::size_t>(h);
}

ast::Node primitive_node(const Primitive& prim) {
    ast::Node node;
    switch (prim.kind) {
        case Primitive::Kind::Assertion:
            node.kind = ast::Kind::Assertion;
            // The same byte holds an assertion kind here and a Perl kind below, so it can be read
            // only together with node.kind.
            node.what = static_cast<std::uint8_t>(prim.assertion);
            return node;
        case Primitive::Kind::Perl:
            node.kind = ast::Kind::Perl;
            node.what = static_cast<std::uint8_t>(prim.perl);
            node.flag = prim.negated;
            return node;
        case Primitive::Kind::Dot:
            node.kind = ast::Kind::Dot;
            return node;
        case Primitive::Kind::Literal:
            break;
    }
    node.kind = ast::Kind::Literal;
    node.value = prim.c;
    return node;
}

// Tells the nodes that can't be repeated: in "(?i)*" the star has nothing to act on and is refused
// as a missing operand.
bool is_flags_node(const ast::Node& node) {
    return node.kind == ast::Kind::SetFlags || node.kind == ast::Kind::Empty;
}

}  // namespace

// --- cursor ---

// The one copy of the decoder that the cursor's functions share: inline,
// each of them would compile it again.
utf8::Decoded Parser::decode_at(std::size_t at) const {
    return utf8::decode(text_, at);
}

char32_t Parser::ch_slow() const {
    return decode_at(pos_).c;
}

std::size_t Parser::char_len() const {
    return decode_at(pos_).len;
}

// Moves past the whole prefix or not at all, comparing bytes. The subtraction relies on pos_ being
// no greater than the text's size.
bool Parser::bump_if(std::string_view prefix) {
    if (text_.size() - pos_ < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (text_[pos_ + i] != prefix[i]) return false;
    }
    pos_ += prefix.size();
    return true;
}

// False means the cursor is at the end, whether it was there before, got there by the step or got
// there by skipping space. After true, ch() has a character to read.
bool Parser::bump_and_bump_space() {
    if (!bump()) return false;
    bump_space();
    return !eof();
}

void Parser::skip_space() {
    while (!eof()) {
        const char32_t c = ch();
        if (unicode::is_white_space(c)) {
            bump();
        } else if (c == '#') {
            bump();
            // The comment runs through its newline or, without one, to the end of the pattern,
            // which is no error.
            while (!eof()) {
                const char32_t in_comment = ch();
                bump();
                if (in_comment == '\n') break;
            }
        } else {
            break;
        }
    }
}

// Looks at the character after the current one without moving. An ASCII byte is its own value, so
// the decoder is needed just for the rest.
char32_t Parser::peek() const {
    if (eof()) return kNoChar;
    const std::size_t next = pos_ + len_at(pos_);
    if (next >= text_.size()) return kNoChar;
    const auto byte = static_cast<unsigned char>(text_[next]);
    return byte < 0x80 ? byte : decode_at(next).c;
}

// Follows the same rules as skip_space but on a local position, so the cursor stays put. The class
// parser depends on this kind of look ahead to tell the "-" in "[a- ]" from the start of a range
// when white space is ignored.
char32_t Parser::peek_skipping_space() const {
    if (eof()) return kNoChar;
    std::size_t at = pos_ + len_at(pos_);
    bool in_comment = false;
    while (at < text_.size()) {
        const auto [c, len] = decode_at(at);
        if (in_comment) {
            in_comment = c != '\n';
        } else if (c == '#') {
            in_comment = true;
        } else if (!unicode::is_white_space(c)) {
            return c;
        }
        at += len;
    }
    return kNoChar;
}

// --- the main loop ---

Result<Unit, ErrorKind> Parser::parse() {
    // About one node per pattern character: the arena rarely has to move
    // its nodes.
    ast_.nodes.reserve(text_.size() + 2);
    ast_.group_names.reserve(8);
    ast_.group_names.push_back({});  // group 0, the whole match
    ids_.reserve(16);
    stack_.reserve(8);
    while (true) {
        // Space goes first, so that trailing space or a final comment leads to the eof test and
        // not to ch() at the end.
        bump_space();
        if (eof()) break;
        Result<Unit, ErrorKind> step = Unit{};
        switch (ch()) {
            case '(':
                step = push_group();
                break;
            case ')':
                step = pop_group();
                break;
            case '|':
                push_alternate();
                break;
            case '[': {
                TARVO_TRY(const ast::Node cls, parse_bracket_class());
                push(cls);
                break;
            }
            case '?':
            case '*':
            case '+':
                step = parse_uncounted_repetition();
                break;
            case '{':
                step = parse_counted_repetition();
                break;
            default:
                step = parse_primitive();
                break;
        }
        if (!step.ok()) return std::move(step).take_err();
    }
    // Folds what is left on ids_ into the root and reports groups that are still open.
    TARVO_TRY(ast_.root, pop_group_end());
    return Unit{};
}

// Moves the ids from start onwards into ast_.children, where they lie side by side, and leaves the
// ids below start alone. With ids_ = [4, 7, 9] and start 1, the node gets the children 7 and 9,
// and ids_ becomes [4].
ast::NodeId Parser::list_node(ast::Kind kind, std::size_t start) {
    ast::Node node;
    node.kind = kind;
    node.first = static_cast<std::uint32_t>(ast_.children.size());
    node.count = static_cast<std::uint32_t>(ids_.size() - start);
    ast_.children.append(ids_.begin() + start, ids_.end());
    ids_.truncate(start);
    return ast_.add(node);
}

// Folds the current sequence and takes its ids off ids_. No items give an empty node, as for the
// second branch of "a|"; a single item is returned as it is, so "(a)" has no sequence node in
// between.
ast::NodeId Parser::concat_node() {
    const std::size_t items = ids_.size() - seq_start_;
    if (items == 0) return ast_.add(ast::Node{});
    if (items == 1) {
        const ast::NodeId only = ids_.back();
        ids_.pop_back();
        return only;
    }
    return list_node(ast::Kind::Concat, seq_start_);
}

void Parser::push(const ast::Node& node) {
    ids_.push_back(ast_.add(node));
}

// Saves seq_start_ as it is now, so the caller must change it afterwards. The reference points
// into stack_ and must not be used once another frame is pushed.
Parser::Frame& Parser::open_frame() {
    Frame frame;
    frame.start = static_cast<std::uint32_t>(seq_start_);
    stack_.push_back(frame);
    return stack_.back();
}

Result<Unit, ErrorKind> Parser::parse_primitive() {
    const char32_t c = ch();
    Primitive prim{Primitive::Kind::Literal};
    if (c == '\\') {
        TARVO_TRY(prim, parse_escape());
    } else {
        bump();
        prim.c = c;
        if (c == '.') {
            prim.kind = Primitive::Kind::Dot;
        } else if (c == '^' || c == '$') {
            prim.kind = Primitive::Kind::Assertion;
            prim.assertion = c == '^' ? ast::AssertionKind::StartLine : ast::AssertionKind::EndLine;
        }
    }
    push(primitive_node(prim));
    return Unit{};
}

// --- groups and alternation ---

Result<std::uint32_t, ErrorKind> Parser::next_capture_index() {
    // Stops before the 32-bit counter would wrap round to 0, the index of the whole match.
    if (capture_count_ == UINT32_MAX) {
        return err(ErrorKind::CaptureLimitExceeded);
    }
    ++capture_count_;
    // An empty name stands for an unnamed group. The entry has to exist now because
    // parse_capture_name writes to it by index.
    ast_.group_names.push_back({});
    return capture_count_;
}

Result<Unit, ErrorKind> Parser::parse_capture_name(std::uint32_t index) {
    if (eof()) return err(ErrorKind::GroupNameMissing);
    const std::size_t start = pos_;
    while (ch() != '>') {
        if (!is_capture_char(ch(), pos_ == start)) return err(ErrorKind::GroupNameInvalid);
        // At the end of the pattern the loop stops here, and the eof test below reports the
        // missing ">".
        if (!bump()) break;
    }
    const std::size_t end = pos_;
    if (eof()) return err(ErrorKind::GroupNameUnclosed);
    bump();  // '>'
    const std::string_view name = text_.substr(start, end - start);
    // An empty name would look like an unnamed group in group_names and like a free slot in
    // NameSet.
    if (name.empty()) return err(ErrorKind::GroupNameEmpty);
    if (name_taken(name)) return err(ErrorKind::GroupNameDuplicate);
    // Stores the place in the pattern and not the text, so the name is later cut out of the
    // pattern string itself.
    ast_.group_names[index] = ast::GroupName{start, end - start};
    return Unit{};
}

// Also records the name when it is new, so it must be called once for each group. Up to 32 names
// are searched one by one. The 32nd copies them all into the hash set, and from then on names_
// stays at 32 and the set alone answers.
bool Parser::name_taken(std::string_view name) {
    constexpr std::size_t kLinear = 32;
    if (names_.size() < kLinear) {
        for (std::string_view taken : names_) {
            if (taken == name) return true;
        }
        if (names_.empty()) names_.reserve(8);
        names_.push_back(name);
        if (names_.size() == kLinear) {
            for (std::string_view taken : names_)
                many_names_.insert(taken);
        }
        return false;
    }
    return !many_names_.insert(name);
}

bool NameSet::insert(std::string_view name) {
    // Keeps the table at most half full, so the probe below always finds an empty slot and ends.
    // With 64 slots 32 names fit; the next gives 2 * 33 = 66 and doubles the table. The mask must
    // be taken after this, as growing changes the size.
    if (2 * (size_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = name_hash(name) & mask;; i = (i + 1) & mask) {
        if (slots_[i].empty()) {
            slots_[i] = name;
            ++size_;
            return true;
        }
        if (slots_[i] == name) return false;
    }
}

void NameSet::grow() {
    PlainVec<std::string_view> old = std::move(slots_);
    // The size stays a power of two, 64, 128 and so on, because insert uses size - 1 as a mask.
    slots_.assign(old.empty() ? 64 : 2 * old.size(), std::string_view());
    // insert counts each name again as it is put back. The doubled table has room for all of them,
    // so these calls don't grow it again.
    size_ = 0;
    for (const std::string_view name : old) {
        if (!name.empty()) insert(name);
    }
}

// Reads flags up to the ":" or ")" and leaves the cursor on it, so that push_group can tell a
// scoped group from a directive. The caller makes sure that a character is there to start with.
Result<ast::FlagChanges, ErrorKind> Parser::parse_flags(bool& empty) {
    ast::FlagChanges flags;
    bool negated = false;
    bool last_was_negation = false;
    std::size_t items = 0;
    while (ch() != ':' && ch() != ')') {
        if (ch() == '-') {
            if (negated) return err(ErrorKind::FlagRepeatedNegation);
            negated = true;
            last_was_negation = true;
        } else {
            ast::Flag flag;
            switch (ch()) {
                case 'i':
                    flag = ast::Flag::CaseInsensitive;
                    break;
                case 'm':
                    flag = ast::Flag::MultiLine;
                    break;
                case 's':
                    flag = ast::Flag::DotMatchesNewLine;
                    break;
                case 'U':
                    flag = ast::Flag::SwapGreed;
                    break;
                case 'u':
                    flag = ast::Flag::Unicode;
                    break;
                case 'R':
                    flag = ast::Flag::Crlf;
                    break;
                case 'x':
                    flag = ast::Flag::IgnoreWhitespace;
                    break;
                default:
                    return err(ErrorKind::FlagUnrecognized);
            }
            if (flags.mentions(flag)) return err(ErrorKind::FlagDuplicate);
            // Flags before the "-" are turned on and those after it off: "i-s" sets i and clears
            // s.
            flags.set(flag, !negated);
            last_was_negation = false;
        }
        // The "-" counts as an item, so "(?-)" is a dangling negation and not an empty list.
        ++items;
        if (!bump()) return err(ErrorKind::FlagUnexpectedEof);
    }
    if (last_was_negation) return err(ErrorKind::FlagDanglingNegation);
    empty = items == 0;
    return flags;
}

Result<Unit, ErrorKind> Parser::push_group() {
    bump();  // '('
    bump_space();
    // What follows "(?" says which kind of group it is: "=", "!", "<=" and
    // "<!" look around, "P<" and "<" name a group, anything else sets flags.
    const bool question = !eof() && text_[pos_] == '?';
    const char after = question ? byte_at(pos_ + 1) : '\0';
    const char second = question ? byte_at(pos_ + 2) : '\0';
    if (after == '=' || after == '!' || (after == '<' && (second == '=' || second == '!'))) {
        return err(ErrorKind::LookAroundUnsupported);
    }
    ast::Node group;
    group.kind = ast::Kind::Group;
    if ((after == 'P' && second == '<') || after == '<') {
        // Skips "?P<" or "?<". These are ASCII, so characters and bytes are the same here.
        pos_ += after == 'P' ? 3 : 2;
        TARVO_TRY(const std::uint32_t index, next_capture_index());
        TARVO_TRY(Unit named, parse_capture_name(index));
        (void)named;
        group.value = index;
    } else if (question) {
        ++pos_;
        if (eof()) return err(ErrorKind::GroupFlagsUnclosed);
        bool empty = false;
        TARVO_TRY(ast::FlagChanges flags, parse_flags(empty));
        const char32_t end = ch();
        bump();
        if (end == ')') {
            // "(?)" is refused, while "(?:" with no flags is the plain group that captures
            // nothing.
            if (empty) return err(ErrorKind::FlagsEmpty);
            if (flags.mentions(ast::Flag::IgnoreWhitespace))
                ignore_whitespace_ = flags.turns_on(ast::Flag::IgnoreWhitespace);
            ast::Node set;
            set.kind = ast::Kind::SetFlags;
            set.flags = flags;
            push(set);
            // No frame is opened, so the directive joins the current sequence. Its white space
            // setting lasts until the enclosing group closes and pop_group restores the older one.
            return Unit{};
        }
        group.flags = flags;
    } else {
        TARVO_TRY(const std::uint32_t index, next_capture_index());
        group.value = index;
    }
    Frame& frame = open_frame();
    frame.group = group;
    // Saved before the group's own flags are applied below, so that closing the group brings back
    // the outer setting.
    frame.saved_ignore_whitespace = ignore_whitespace_;
    // The new sequence starts empty, above the ids of the outer one. open_frame has already saved
    // the old start, which would be lost in the other order.
    seq_start_ = ids_.size();
    if (group.flags.mentions(ast::Flag::IgnoreWhitespace))
        ignore_whitespace_ = group.flags.turns_on(ast::Flag::IgnoreWhitespace);
    return Unit{};
}

Result<Unit, ErrorKind> Parser::pop_group() {
    if (stack_.empty()) return err(ErrorKind::GroupUnopened);
    // The branches before this one, when the group holds an alternation.
    const bool alternation = stack_.back().alternation;
    std::size_t branches = 0;
    // An alternation has its own frame on top of the group's, so two frames have to go. In "a|b)"
    // there is no group frame beneath it, and the ")" is refused.
    if (alternation) {
        branches = stack_.back().start;
        stack_.pop_back();
        if (stack_.empty() || stack_.back().alternation) return err(ErrorKind::GroupUnopened);
    }
    const Frame frame = stack_.back();
    stack_.pop_back();
    ignore_whitespace_ = frame.saved_ignore_whitespace;
    bump();  // ')'
    // Must run before seq_start_ is set back, since it folds the ids from there on.
    ast::NodeId body = concat_node();
    if (alternation) {
        // Puts the last branch next to the earlier ones. For "(a|bc)" ids_ then holds "a" and the
        // sequence "bc" from branches on, and list_node makes both of them children.
        ids_.push_back(body);
        body = list_node(ast::Kind::Alternation, branches);
    }
    ast::Node group = frame.group;
    group.first = body;
    seq_start_ = frame.start;
    push(group);
    return Unit{};
}

Result<ast::NodeId, ErrorKind> Parser::pop_group_end() {
    const ast::NodeId body = concat_node();
    if (stack_.empty()) return body;
    // At the end just an alternation outside all groups may still be open. A group frame on top,
    // as in "(a", or under the alternation, as in "(a|b", means a missing ")".
    if (!stack_.back().alternation) return err(ErrorKind::GroupUnclosed);
    const std::size_t branches = stack_.back().start;
    stack_.pop_back();
    if (!stack_.empty()) return err(ErrorKind::GroupUnclosed);
    ids_.push_back(body);
    return list_node(ast::Kind::Alternation, branches);
}

void Parser::push_alternate() {
    const ast::NodeId branch = concat_node();
    // The first "|" opens the frame and later ones reuse it, so "a|b|c" becomes one node with
    // three branches. concat_node has to come first: it clears the branch from ids_, so that the
    // frame's start is the very place where the first branch is put back.
    if (stack_.empty() || !stack_.back().alternation) open_frame().alternation = true;
    ids_.push_back(branch);
    seq_start_ = ids_.size();
    bump();  // '|'
}

// --- repetitions ---

// A repetition of the last item of the sequence, which it takes from the
// sequence; its counts are left for the caller.
Result<ast::Node, ErrorKind> Parser::repetition_of_last(ErrorKind missing) {
    // seq_start_ keeps a repetition from reaching outside its own sequence: in "a|*" the "a" is a
    // finished branch, and the star is refused.
    if (sequence_empty() || is_flags_node(ast_[ids_.back()])) return err(missing);
    ast::Node rep;
    rep.kind = ast::Kind::Repetition;
    rep.flag = true;  // greedy
    rep.first = ids_.back();
    ids_.pop_back();
    return rep;
}

Result<Unit, ErrorKind> Parser::parse_uncounted_repetition() {
    TARVO_TRY(ast::Node rep, repetition_of_last(ErrorKind::RepetitionMissing));
    switch (ch()) {
        case '?':
            rep.value = 0, rep.max = 1, rep.bounded = true;
            break;
        case '*':
            rep.value = 0;
            break;
        default:
            rep.value = 1;
            break;
    }
    // White space is not skipped here, unlike after a counted repetition. When it is ignored, the
    // "?" in "a+ ?" is read by the main loop as a second repetition around the first.
    if (bump() && ch() == '?') {
        rep.flag = false;
        bump();
    }
    push(rep);
    return Unit{};
}

Result<Unit, ErrorKind> Parser::parse_counted_repetition() {
    TARVO_TRY(ast::Node rep, repetition_of_last(ErrorKind::RepetitionCountedMissing));
    if (!bump_and_bump_space()) return err(ErrorKind::RepetitionCountUnclosed);
    TARVO_TRY(rep.value, parse_decimal());
    // "{3}" means exactly three, so both limits are equal until a comma says otherwise: "{3,}"
    // drops the upper one and "{3,5}" replaces it.
    rep.max = rep.value;
    rep.bounded = true;
    if (eof()) return err(ErrorKind::RepetitionCountIncomplete);
    if (ch() == ',') {
        if (!bump_and_bump_space()) return err(ErrorKind::RepetitionCommaUnclosed);
        if (ch() != '}') {
            TARVO_TRY(rep.max, parse_decimal());
        } else {
            rep.bounded = false;
        }
    }
    if (eof()) return err(ErrorKind::RepetitionMinMaxUnclosed);
    if (ch() != '}') return err(ErrorKind::RepetitionBraceExpected);
    if (bump_and_bump_space() && ch() == '?') {
        rep.flag = false;
        bump();
    }
    // Equal limits pass and "{5,2}" is refused. Without an upper limit rep.max still holds the
    // minimum and must not be used.
    if (rep.bounded && rep.value > rep.max) return err(ErrorKind::RepetitionCountInvalid);
    push(rep);
    return Unit{};
}

Result<std::uint32_t, ErrorKind> Parser::parse_decimal() {
    // White space round a number is skipped here whether or not the pattern ignores white space
    // elsewhere.
    while (!eof() && unicode::is_white_space(ch()))
        bump();
    std::uint64_t value = 0;
    bool any = false;
    bool overflow = false;
    for (char32_t c = ch(); !eof() && c >= '0' && c <= '9'; c = ch()) {
        value = value * 10 + (c - '0');
        overflow = overflow || value > UINT32_MAX;
        // Once too large, the value is reset at each digit, so it can't wrap in 64 bits however
        // long the number is. The remaining digits are still read, and the overflow flag stays set
        // for the test below.
        if (overflow) value = 0;
        any = true;
        // When white space is ignored it may also stand between digits, so "{1 0}" counts to 10.
        bump_and_bump_space();
    }
    while (!eof() && unicode::is_white_space(ch()))
        bump_and_bump_space();
    if (!any) return err(ErrorKind::DecimalEmpty);
    if (overflow) return err(ErrorKind::DecimalInvalid);
    return static_cast<std::uint32_t>(value);
}

}  // namespace tarvo::regex
