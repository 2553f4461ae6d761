// The cursor's token accessors, inline for the files that read tokens at
// every step (the cursor itself and the parse stream's peeks and reads).
// Cursor's members of the same names call these out of line.
#pragma once

#include "tarvo/syntax/cursor.hpp"

namespace tarvo::syntax {

struct CursorSteps {
    static const TokenBuffer::Entry& entry(const Cursor& c) { return c.entry(); }

    static const TokenTree* tree(const Cursor& c) { return c.eof() ? nullptr : c.entry().tree; }

    static Cursor skip(const Cursor& c) {
        if (c.eof()) return c;
        const auto& e = c.entry();
        std::uint32_t next = e.kind == TokenBuffer::Kind::Group ? e.jump + 1 : c.index_ + 1;
        return Cursor(c.buffer_, next, c.scope_);
    }

    static Cursor ignore_none(const Cursor& from) {
        Cursor c = from;
        while (!c.eof() && c.entry().kind == TokenBuffer::Kind::Group &&
               c.entry().tree->group()->delimiter == Delimiter::None)
            c = Cursor(c.buffer_, c.index_ + 1, c.scope_);
        return c;
    }

    // The walk over None groups: Cursor's accessors of the same names.
    static Step<Ident> ident_walk(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Ident* i = c.entry().tree->ident()) return {i, skip(c)};
        return {};
    }

    static Step<Punct> punct_walk(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Punct* p = c.entry().tree->punct()) return {p, skip(c)};
        return {};
    }

    static Step<Literal> literal_walk(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Literal* l = c.entry().tree->literal()) return {l, skip(c)};
        return {};
    }

    // The same reads for the parse stream, which makes them at every step:
    // a plain token answers here, and only a group (a None group to step
    // into) goes to the walk, out of line.
    static Cursor after_token(const Cursor& c) { return Cursor(c.buffer_, c.index_ + 1, c.scope_); }

    static Step<Ident> ident(const Cursor& c) {
        if (c.eof()) return {};
        const auto& e = c.entry();
        if (e.kind != TokenBuffer::Kind::Token) return c.ident();
        if (const Ident* i = e.tree->ident()) return {i, after_token(c)};
        return {};
    }

    static Step<Punct> punct(const Cursor& c) {
        if (c.eof()) return {};
        const auto& e = c.entry();
        if (e.kind != TokenBuffer::Kind::Token) return c.punct();
        if (const Punct* p = e.tree->punct()) return {p, after_token(c)};
        return {};
    }

    static Step<Literal> literal(const Cursor& c) {
        if (c.eof()) return {};
        const auto& e = c.entry();
        if (e.kind != TokenBuffer::Kind::Token) return c.literal();
        if (const Literal* l = e.tree->literal()) return {l, after_token(c)};
        return {};
    }
};

}  // namespace tarvo::syntax
