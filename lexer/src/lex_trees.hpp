// The second stage of the lexer: raw tokens to token trees, for a whole text
// at once or one top-level tree at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lex_scan.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/support/plain_vec.hpp"

namespace tarvo::syntax {

// Where spans come from: the source map of the file being lexed, one fixed
// span, or the caller's function. The first two are called directly, as
// they are made once or more per token.
struct SpanSource {
    SourceMap* map = nullptr;
    FileId file;
    const SpanMaker* maker = nullptr;
    Span fixed;

    Span operator()(std::uint32_t begin, std::uint32_t end) const {
        if (map) return map->make_span(file, begin, end);
        if (maker) return (*maker)(begin, end);
        return fixed;
    }
};

// Lexing takes two passes over each piece of text. The first scans and
// checks it and keeps the tokens that become trees, counting the trees of
// every group; the second builds each stream in place in storage of exactly
// its size, so that no token tree below the top level is ever moved or
// copied (a tree is a variant, and every move of one costs a visit) and no
// such stream grows by reallocation. A piece is the whole text, or one
// top-level token tree, so that a caller can hold one tree at a time.
class TreeLexer {
  public:
    TreeLexer(std::string_view text, std::uint32_t start, SpanSource spans, LexRules rules);

    enum class Step : std::uint8_t { Kept, End, Failed };

    // Scans and checks the next piece: to the end of the next top-level
    // token tree (`whole` false) or of the text. Kept: there are tokens to
    // build; End: the text is done; Failed: error() says why. The first
    // call also checks that the whole text is UTF-8, so the first error
    // reported is the one that lexing the whole text reports.
    Step scan(bool whole);
    // The trees of the piece just scanned, appended to `out`.
    void build(TokenTrees& out);
    // How many top-level trees the piece just scanned makes.
    std::uint32_t top_level_trees() const { return count_; }

    LexError& error() { return error_; }

  private:
    // A checked token that becomes trees: what the second pass needs of it.
    // Plain data, so that the tokens' storage is not written before use.
    struct KeptToken {
        RawKind kind;
        DocStyle doc;
        bool non_ascii;
        bool joint;  // a mark that the next token, a mark, follows without a gap
        std::uint32_t begin;
        // Where the token ends; for an opening delimiter, how many trees its
        // group holds directly (it ends one byte after it begins).
        std::uint32_t end;
    };
    // An open group while the text is checked: where it opened, its token,
    // and the trees of the stream around it, itself counted.
    struct OpenGroup {
        Delimiter delimiter = Delimiter::None;
        std::uint32_t open_at = 0;
        std::uint32_t token = 0;
        std::uint32_t outer_count = 0;
    };
    // A group while its trees are made: where the trees of the stream around
    // it go on, its tree, and its own trees.
    struct Building {
        TokenTree* resume = nullptr;
        Group* group = nullptr;
        TokenTree* first = nullptr;
        std::uint32_t count = 0;
        std::uint32_t open_at = 0;
        // What the stream around it had so far: whether it could be sealed,
        // and its groups with a stream of the block.
        bool outer_plain = true;
        std::uint32_t outer_children = 0;
    };

    std::string_view text(std::uint32_t begin, std::uint32_t end) const {
        return text_.substr(begin, end - begin);
    }
    bool check_utf8();
    bool quick_run(std::uint32_t& at, bool whole);
    std::optional<LexError> check(const RawToken& t);
    std::optional<LexError> check_lifetime(const RawToken& t) const;
    bool open_group(std::uint32_t at);
    bool close_group(std::uint32_t at);
    LexError group_error(std::uint32_t at) const;
    // Room for at least one more token.
    void grow_tokens();
    void push(const KeptToken& t) {
        if (kept_ == tokens_.room) grow_tokens();
        tokens_[kept_++] = t;
    }
    // A token that makes one tree and needs no more than its place.
    void keep(RawKind kind, std::uint32_t begin, std::uint32_t end) {
        count_ += 1;
        push(KeptToken{kind, DocStyle::None, false, false, begin, end});
    }
    bool keep_doc(RawKind kind, DocStyle doc, std::uint32_t begin, std::uint32_t end);
    // The next `count` slots of the block, for a group's trees.
    TokenTree* take_slots(std::uint32_t count) {
        TokenTree* first = next_slot_;
        next_slot_ += count;
        return first;
    }
    TokenTree* name(const KeptToken& t, std::uint32_t skip, bool raw, Span span,
                    TokenTree* at) const;
    TokenTree* doc_comment(const KeptToken& t, Span span, TokenTree* at);

    std::string_view text_;
    Scanner scanner_;
    SpanSource spans_;
    bool utf8_checked_ = false;
    bool done_ = false;
    LexError error_;
    LexError doc_error_;        // why keep_doc() refused a doc comment
    RawToken token_;            // the token at hand, when the scanner cuts it
    std::uint32_t closed_ = 0;  // groups closed in the piece scanned
    std::uint32_t count_ = 0;   // trees of the open group so far, or of the top level
    std::uint32_t nested_ = 0;  // trees below the top level in the piece scanned
    // Storage for the tokens, not written before use.
    struct TokenRoom {
        KeptToken* data = nullptr;
        std::uint32_t room = 0;
        TokenRoom() = default;
        TokenRoom(TokenRoom&& other) noexcept : data(other.data), room(other.room) {
            other.data = nullptr;
            other.room = 0;
        }
        TokenRoom& operator=(TokenRoom&&) = delete;
        ~TokenRoom() { resize(0, 0); }
        KeptToken* get() const { return data; }
        KeptToken& operator[](std::uint32_t i) const { return data[i]; }
        // Room for `room` tokens, the first `kept` of them kept.
        void resize(std::uint32_t to, std::uint32_t kept);
    };
    TokenRoom tokens_;        // the tokens that become trees, in order
    std::uint32_t kept_ = 0;  // how many of them there are
    // The open groups, innermost last: no more than may nest.
    OpenGroup open_[kMaxGroupDepth];
    std::uint32_t depth_ = 0;
    // The second pass's stack, kept between pieces.
    PlainVec<Building> building_;
    std::string doc_;  // a doc comment's literal, being written
    // While a piece is built: the block for its groups' trees, and the next
    // slot of it to hand out.
    TreeBlock* block_ = nullptr;
    TokenTree* next_slot_ = nullptr;
};

}  // namespace tarvo::syntax
