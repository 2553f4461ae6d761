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

std::size_t name_hash(std::string_view name) {
    std::uint64_t h = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211u;
    }
    return static_cast<std::size_t>(h);
}

ast::Node primitive_node(const Primitive& prim) {
    switch (prim.kind) {
        case Primitive::Kind::Assertion:
            return ast::Assertion{prim.assertion};
        case Primitive::Kind::Perl:
            return ast::PerlClass{prim.perl, prim.negated};
        case Primitive::Kind::Dot:
            return ast::Dot{};
        case Primitive::Kind::Literal:
            break;
    }
    return ast::Literal{prim.c};
}

bool is_flags_node(const ast::Node& node) {
    return tarvo::holds_alternative<ast::SetFlags>(node) ||
           tarvo::holds_alternative<ast::Empty>(node);
}

}  // namespace

// --- the tree ---

ast::Ast& ast::Ast::operator=(Ast&& other) noexcept = default;
ast::Ast::~Ast() = default;

// --- cursor ---

char32_t Parser::ch_slow() const {
    return utf8::decode(text_, pos_).c;
}

std::size_t Parser::char_len() const {
    return utf8::decode(text_, pos_).len;
}

bool Parser::bump_and_bump_space() {
    if (!bump()) return false;
    bump_space();
    return !eof();
}

void Parser::bump_space() {
    if (!ignore_whitespace_) return;
    while (!eof()) {
        const char32_t c = ch();
        if (unicode::is_white_space(c)) {
            bump();
        } else if (c == '#') {
            bump();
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

std::optional<char32_t> Parser::peek() const {
    if (eof()) return std::nullopt;
    const std::size_t next = pos_ + utf8::decode(text_, pos_).len;
    if (next >= text_.size()) return std::nullopt;
    return utf8::decode(text_, next).c;
}

std::optional<char32_t> Parser::peek_space() const {
    if (!ignore_whitespace_) return peek();
    if (eof()) return std::nullopt;
    std::size_t at = pos_ + utf8::decode(text_, pos_).len;
    bool in_comment = false;
    while (at < text_.size()) {
        const auto [c, len] = utf8::decode(text_, at);
        if (in_comment) {
            in_comment = c != '\n';
        } else if (c == '#') {
            in_comment = true;
        } else if (!unicode::is_white_space(c)) {
            return c;
        }
        at += len;
    }
    return std::nullopt;
}

// --- the main loop ---

Result<ast::Ast, ErrorKind> Parser::parse() {
    // About one node per pattern character: the arena rarely has to move
    // its nodes.
    ast_.nodes.reserve(text_.size() + 2);
    ast_.group_names.reserve(8);
    ast_.group_names.push_back(std::nullopt);  // group 0, the whole match
    std::vector<ast::NodeId> concat;
    fresh_sequence(concat);
    stack_.reserve(8);
    while (true) {
        bump_space();
        if (eof()) break;
        Result<Unit, ErrorKind> step = Unit{};
        switch (ch()) {
            case '(':
                step = push_group(concat);
                break;
            case ')':
                step = pop_group(concat);
                break;
            case '|':
                push_alternate(concat);
                break;
            case '[': {
                TARVO_TRY(ast::BracketClass cls, parse_bracket_class());
                push(concat, std::move(cls));
                break;
            }
            case '?':
            case '*':
            case '+':
                step = parse_uncounted_repetition(concat);
                break;
            case '{':
                step = parse_counted_repetition(concat);
                break;
            default:
                step = parse_primitive(concat);
                break;
        }
        if (!step.ok()) return std::move(step).take_err();
    }
    TARVO_TRY(ast_.root, pop_group_end(concat));
    return std::move(ast_);
}

ast::NodeId Parser::concat_node(std::vector<ast::NodeId> items) {
    if (items.empty()) return ast_.add(ast::Empty{});
    if (items.size() == 1) return items.front();
    return ast_.add(ast::Concat{std::move(items)});
}

void Parser::push(std::vector<ast::NodeId>& concat, ast::Node&& node) {
    concat.push_back(ast_.add(std::move(node)));
}

void Parser::append(std::vector<ast::NodeId>& ids, ast::NodeId id) {
    ids.push_back(id);
}

// One node built, then one push: every push would compile the sequence's
// growth and the node's drop again.
Result<Unit, ErrorKind> Parser::parse_primitive(std::vector<ast::NodeId>& concat) {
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
    push(concat, primitive_node(prim));
    return Unit{};
}

// --- groups and alternation ---

Result<std::uint32_t, ErrorKind> Parser::next_capture_index() {
    if (capture_count_ == UINT32_MAX) {
        return err(ErrorKind::CaptureLimitExceeded);
    }
    ++capture_count_;
    ast_.group_names.push_back(std::nullopt);
    return capture_count_;
}

Result<Unit, ErrorKind> Parser::parse_capture_name(std::uint32_t index) {
    if (eof()) return err(ErrorKind::GroupNameMissing);
    const std::size_t start = pos_;
    while (ch() != '>') {
        if (!is_capture_char(ch(), pos_ == start)) return err(ErrorKind::GroupNameInvalid);
        if (!bump()) break;
    }
    const std::size_t end = pos_;
    if (eof()) return err(ErrorKind::GroupNameUnclosed);
    bump();  // '>'
    const std::string_view name = text_.substr(start, end - start);
    if (name.empty()) return err(ErrorKind::GroupNameEmpty);
    if (name_taken(name)) return err(ErrorKind::GroupNameDuplicate);
    ast_.group_names[index] = std::string(name);
    return Unit{};
}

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
    std::vector<std::string_view> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), std::string_view());
    size_ = 0;
    for (const std::string_view name : old) {
        if (!name.empty()) insert(name);
    }
}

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
            flags.set(flag, !negated);
            last_was_negation = false;
        }
        ++items;
        if (!bump()) return err(ErrorKind::FlagUnexpectedEof);
    }
    if (last_was_negation) return err(ErrorKind::FlagDanglingNegation);
    empty = items == 0;
    return flags;
}

Result<Unit, ErrorKind> Parser::push_group(std::vector<ast::NodeId>& concat) {
    bump();  // '('
    bump_space();
    const bool question = !eof() && text_[pos_] == '?';
    if (question && (bump_if("?=") || bump_if("?!") || bump_if("?<=") || bump_if("?<!"))) {
        return err(ErrorKind::LookAroundUnsupported);
    }
    ast::Group group;
    if (question && (bump_if("?P<") || bump_if("?<"))) {
        TARVO_TRY(const std::uint32_t index, next_capture_index());
        TARVO_TRY(Unit named, parse_capture_name(index));
        (void)named;
        group.capture = index;
    } else if (question && bump_if("?")) {
        if (eof()) return err(ErrorKind::GroupFlagsUnclosed);
        bool empty = false;
        TARVO_TRY(ast::FlagChanges flags, parse_flags(empty));
        const char32_t end = ch();
        bump();
        if (end == ')') {
            if (empty) return err(ErrorKind::FlagsEmpty);
            if (auto x = flags.get(ast::Flag::IgnoreWhitespace)) ignore_whitespace_ = *x;
            push(concat, ast::SetFlags{flags});
            return Unit{};
        }
        group.flags = flags;
    } else {
        TARVO_TRY(const std::uint32_t index, next_capture_index());
        group.capture = index;
    }
    Frame& frame = open_frame();
    frame.nodes = std::move(concat);
    frame.group = group;
    frame.saved_ignore_whitespace = ignore_whitespace_;
    fresh_sequence(concat);
    ignore_whitespace_ = group.flags.get(ast::Flag::IgnoreWhitespace).value_or(ignore_whitespace_);
    return Unit{};
}

Result<Unit, ErrorKind> Parser::pop_group(std::vector<ast::NodeId>& concat) {
    if (stack_.empty()) return err(ErrorKind::GroupUnopened);
    // The branches before this one, when the group holds an alternation.
    const bool alternation = stack_.back().alternation;
    std::vector<ast::NodeId> branches;
    if (alternation) {
        branches = std::move(stack_.back().nodes);
        stack_.pop_back();
        if (stack_.empty() || stack_.back().alternation) return err(ErrorKind::GroupUnopened);
    }
    Frame& frame = stack_.back();
    ignore_whitespace_ = frame.saved_ignore_whitespace;
    bump();  // ')'
    ast::NodeId body = concat_node(std::move(concat));
    if (alternation) {
        append(branches, body);
        body = ast_.add(ast::Alternation{std::move(branches)});
    }
    ast::Group group = frame.group;
    group.sub = body;
    concat = std::move(frame.nodes);
    stack_.pop_back();
    push(concat, group);
    return Unit{};
}

Result<ast::NodeId, ErrorKind> Parser::pop_group_end(std::vector<ast::NodeId>& concat) {
    ast::NodeId body = concat_node(std::move(concat));
    if (stack_.empty()) return body;
    if (!stack_.back().alternation) return err(ErrorKind::GroupUnclosed);
    std::vector<ast::NodeId> branches = std::move(stack_.back().nodes);
    stack_.pop_back();
    if (!stack_.empty()) return err(ErrorKind::GroupUnclosed);
    append(branches, body);
    return ast_.add(ast::Alternation{std::move(branches)});
}

void Parser::push_alternate(std::vector<ast::NodeId>& concat) {
    const ast::NodeId branch = concat_node(std::move(concat));
    fresh_sequence(concat);
    if (stack_.empty() || !stack_.back().alternation) open_frame().alternation = true;
    append(stack_.back().nodes, branch);
    bump();  // '|'
}

// --- repetitions ---

Result<Unit, ErrorKind> Parser::parse_uncounted_repetition(std::vector<ast::NodeId>& concat) {
    if (concat.empty() || is_flags_node(ast_[concat.back()])) {
        return err(ErrorKind::RepetitionMissing);
    }
    ast::Repetition rep;
    rep.sub = concat.back();
    concat.pop_back();
    switch (ch()) {
        case '?':
            rep.min = 0, rep.max = 1;
            break;
        case '*':
            rep.min = 0;
            break;
        default:
            rep.min = 1;
            break;
    }
    if (bump() && ch() == '?') {
        rep.greedy = false;
        bump();
    }
    push(concat, rep);
    return Unit{};
}

Result<Unit, ErrorKind> Parser::parse_counted_repetition(std::vector<ast::NodeId>& concat) {
    if (concat.empty() || is_flags_node(ast_[concat.back()])) {
        return err(ErrorKind::RepetitionCountedMissing);
    }
    ast::Repetition rep;
    rep.sub = concat.back();
    concat.pop_back();
    if (!bump_and_bump_space()) return err(ErrorKind::RepetitionCountUnclosed);
    TARVO_TRY(rep.min, parse_decimal());
    rep.max = rep.min;
    if (eof()) return err(ErrorKind::RepetitionCountIncomplete);
    if (ch() == ',') {
        if (!bump_and_bump_space()) return err(ErrorKind::RepetitionCommaUnclosed);
        if (ch() != '}') {
            TARVO_TRY(rep.max, parse_decimal());
        } else {
            rep.max.reset();
        }
    }
    if (eof()) return err(ErrorKind::RepetitionMinMaxUnclosed);
    if (ch() != '}') return err(ErrorKind::RepetitionBraceExpected);
    if (bump_and_bump_space() && ch() == '?') {
        rep.greedy = false;
        bump();
    }
    if (rep.max && rep.min > *rep.max) return err(ErrorKind::RepetitionCountInvalid);
    push(concat, rep);
    return Unit{};
}

Result<std::uint32_t, ErrorKind> Parser::parse_decimal() {
    while (!eof() && unicode::is_white_space(ch()))
        bump();
    std::uint64_t value = 0;
    bool any = false;
    bool overflow = false;
    while (!eof() && ch() >= '0' && ch() <= '9') {
        value = value * 10 + (ch() - '0');
        overflow = overflow || value > UINT32_MAX;
        if (overflow) value = 0;
        any = true;
        bump_and_bump_space();
    }
    while (!eof() && unicode::is_white_space(ch()))
        bump_and_bump_space();
    if (!any) return err(ErrorKind::DecimalEmpty);
    if (overflow) return err(ErrorKind::DecimalInvalid);
    return static_cast<std::uint32_t>(value);
}

}  // namespace tarvo::regex
