// The Rust lexer: source text to the token trees that the compiler hands a
// procedural macro for the same text (edition 2021; LexRules for earlier ones).
//
// Identifiers (raw ones flagged), lifetimes as a joint `'` and an identifier,
// literals kept as written (a CR LF pair inside one reads as LF, as the
// compiler normalizes line breaks), punctuation one character at a time,
// joint when the next token follows without a gap and is punctuation too,
// and groups. Comments vanish; doc comments become `#[doc = "..."]` (or
// `#![doc = "..."]`) tokens. Text that the compiler refuses gives a LexError
// at the byte where the fault lies: invalid UTF-8, a character that starts no
// token, an unterminated literal or comment, an escape or a number that the
// language refuses, a reserved prefix (`foo"..."`, `foo#`), an unbalanced or
// mismatched delimiter.
//
// Groups nest at most kMaxGroupDepth deep; deeper text is refused with an
// error, so that neither lexing nor the recursive copy and destruction of
// the token trees can exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "tarvo/lexer/lex_at.hpp"
#include "tarvo/support/result.hpp"
#include "tarvo/tokens/source_map.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {

// Gives the span of the bytes [begin, end) of the text being lexed: a
// reference to the caller's function, which lex() calls while it runs and
// keeps no longer, so it needs neither std::function's storage nor its
// header. Pass the function itself, or a variable that holds it.
class SpanMaker {
  public:
    template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, SpanMaker> &&
             std::is_invocable_r_v<Span, F&, std::uint32_t, std::uint32_t>) SpanMaker(F&& function)
    noexcept  // NOLINT: converts, as a function parameter should
        : object_(const_cast<void*>(static_cast<const void*>(&function))),
          call_([](void* object, std::uint32_t begin, std::uint32_t end) -> Span {
              return (*static_cast<std::remove_reference_t<F>*>(object))(begin, end);
          }) {}

    Span operator()(std::uint32_t begin, std::uint32_t end) const {
        return call_(object_, begin, end);
    }

  private:
    void* object_;
    Span (*call_)(void*, std::uint32_t, std::uint32_t);
};

// Lexes `text`. Groups get three spans (whole, open, close); a doc comment's
// desugared tokens all get the comment's span, and so do both tokens of a
// lifetime.
Result<TokenStream, LexError> lex(std::string_view text, const SpanMaker& make_span);

// What the edition changes in lexing. From 2021 on, a name right before
// `#`, `"` or `'` is a reserved prefix (an error) and `c"..."` is a C string;
// before 2021 they are a name followed by that token.
struct LexRules {
    bool reserved_prefixes = true;
};

// Lexes a file of the source map, skipping a byte order mark and a shebang
// line. Error offsets are offsets into the file's text.
Result<TokenStream, LexError> lex_file(SourceMap& map, FileId file, LexRules rules = {});

// Lexes a file of the source map one top-level token tree at a time, for a
// caller that works through a large file piece by piece and never holds all
// of its trees. The trees, their spans and the first error are those of
// lex_file on the same file; trees come before the error is known, so a
// caller that must not act on a file that does not lex checks it first.
class FileLexer {
  public:
    // With `spans` false every tree gets the span without a place and the
    // map is left as it is: for a first look at a file that checks it and
    // finds where its items end, before it is read again for good.
    FileLexer(SourceMap& map, FileId file, LexRules rules = {}, bool spans = true);
    ~FileLexer();
    FileLexer(FileLexer&&) noexcept;
    FileLexer& operator=(FileLexer&&) noexcept;

    // Appends the trees of the next top-level token to `out`: one tree, two
    // for a lifetime, two or three for a doc comment. False at the end of
    // the file, or when it does not lex: error() then says why.
    bool next(TokenStream& out);
    const std::optional<LexError>& error() const { return error_; }

  private:
    struct State;
    // Owned: held by a plain pointer, so that this header needs no <memory>
    // in every unit that lexes.
    State* state_ = nullptr;
    std::optional<LexError> error_;
};

// The length of the byte order mark and shebang line that start `text`
// (0 when there is neither): where lexing a whole file begins.
std::uint32_t file_start(std::string_view text);

}  // namespace tarvo::syntax
