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

    static Step<Ident> ident(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Ident* i = c.entry().tree->ident()) return {i, skip(c)};
        return {};
    }

    static Step<Punct> punct(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Punct* p = c.entry().tree->punct()) return {p, skip(c)};
        return {};
    }

    static Step<Literal> literal(const Cursor& from) {
        Cursor c = ignore_none(from);
        if (c.eof()) return {};
        if (const Literal* l = c.entry().tree->literal()) return {l, skip(c)};
        return {};
    }
};

}  // namespace tarvo::syntax
