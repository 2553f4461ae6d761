// Writing the byte form of a token stream, and the index of input trees
// that unchanged output trees are sent back as. An answer also hands the
// item back whole when it holds it unchanged, and sends the runs of tokens
// made at the call site as source text, which the compiler lexes faster
// than the caller's unoptimised code makes the tokens one by one.
#include <cstring>
#include <string_view>

#include "tarvo/support/algo.hpp"
#include "wire.hpp"

namespace tarvo::bridge {
namespace {

using syntax::Spacing;

// Runs of fewer tokens go as trees: every text costs the compiler a call
// and a look-up of its source file, a few tokens' worth.
constexpr std::size_t kMinTextTokens = 4;

// The punctuation characters of the token model.

bool is_punct_char(char ch) {
    switch (ch) {
        case '=':
        case '<':
        case '>':
        case '!':
        case '~':
        case '+':
        case '-':
        case '*':
        case '/':
        case '%':
        case '^':
        case '&':
        case '|':
        case '@':
        case '.':
        case ',':
        case ';':
        case ':':
        case '#':
        case '$':
        case '?':
            return true;
        default:
            return false;
    }
}

// The characters of an ASCII identifier: 2 for those that may start one,
// 1 for digits.
struct IdentChars {
    std::uint8_t of[256];
};
constexpr IdentChars kIdentChars = [] {
    IdentChars table{};
    for (int c = 'a'; c <= 'z'; ++c)
        table.of[c] = 2;
    for (int c = 'A'; c <= 'Z'; ++c)
        table.of[c] = 2;
    for (int c = '0'; c <= '9'; ++c)
        table.of[c] = 1;
    table.of[static_cast<unsigned char>('_')] = 2;
    return table;
}();

// An identifier that lexes back as itself: ASCII, not `$crate`.
bool is_plain_ident(std::string_view s) {
    if (s.empty() || kIdentChars.of[static_cast<unsigned char>(s[0])] != 2) return false;
    for (const char c : s)
        if (kIdentChars.of[static_cast<unsigned char>(c)] == 0) return false;
    return true;
}

// The tokens of a run (a group's delimiters count as two) and the bytes of
// its text.
struct TextSize {
    std::size_t tokens = 0;
    std::size_t bytes = 0;
};

// Whether `t` is a joint punctuation character (`ch`, or any for 0).
bool is_joint(const TokenTree& t, char ch) {
    const auto* p = t.punct();
    return p && p->spacing == Spacing::Joint && (ch == 0 || p->ch == ch);
}

// Whether `t`, followed by `next` in its stream (null at the end), goes
// into a text that lexes back into the very same tokens at the call site;
// adds its size to `size` if so. Only trees made at the call site qualify,
// and of those only plain identifiers, punctuation and delimited groups:
// every token is followed by a space, so that it lexes alone and alone
// spaced, except a joint punctuation character, written against the one
// after it. A joint one is therefore text only before another punctuation
// character (and not as "//" or "/*", which open comments), a quote never
// (it would open a character literal), a literal never (see the header).
bool textable(const TokenTree& t, const TokenTree* next, TextSize& size) {
    if (const auto* i = t.ident()) {
        if (i->span.id != 0 || i->raw || !is_plain_ident(i->text)) return false;
        size.tokens += 1;
        size.bytes += i->text.size() + 1;
        return true;
    }
    if (const auto* p = t.punct()) {
        if (p->span.id != 0 || !is_punct_char(p->ch)) return false;
        if (p->spacing == Spacing::Joint) {
            const auto* n = next ? next->punct() : nullptr;
            if (!n || n->span.id != 0 || !is_punct_char(n->ch)) return false;
            if (p->ch == '/' && (n->ch == '/' || n->ch == '*')) return false;
        }
        size.tokens += 1;
        size.bytes += p->spacing == Spacing::Joint ? 1 : 2;
        return true;
    }
    if (const auto* g = t.group()) {
        if (g->span.id != 0 || g->delimiter == syntax::Delimiter::None || g->span_open.id != 0 ||
            g->span_close.id != 0)
            return false;
        const auto& trees = g->stream.trees();
        TextSize inner;
        for (std::size_t k = 0; k < trees.size(); ++k)
            if (!textable(trees[k], k + 1 < trees.size() ? &trees[k + 1] : nullptr, inner))
                return false;
        size.tokens += inner.tokens + 2;
        size.bytes += inner.bytes + 4;
        return true;
    }
    return false;
}

// Writes the text of a tree that `textable` accepted at `p`.
std::uint8_t* write_text(const TokenTree& t, std::uint8_t* p) {
    if (const auto* i = t.ident()) {
        std::memcpy(p, i->text.data(), i->text.size());
        p += i->text.size();
        *p++ = ' ';
    } else if (const auto* pu = t.punct()) {
        *p++ = static_cast<std::uint8_t>(pu->ch);
        if (pu->spacing == Spacing::Alone) *p++ = ' ';
    } else if (const auto* g = t.group()) {
        *p++ = static_cast<std::uint8_t>(syntax::open_char(g->delimiter));
        *p++ = ' ';
        for (const TokenTree& inner : g->stream)
            p = write_text(inner, p);
        *p++ = static_cast<std::uint8_t>(syntax::close_char(g->delimiter));
        *p++ = ' ';
    }
    return p;
}

class Writer {
  public:
    // Writes from `out[start]` on; what `out` holds beyond is room.
    Writer(const InputIndex* index, std::vector<std::uint8_t>& out, std::size_t start,
           bool text_runs = false)
        : index_(index), out_(out), len_(start), text_runs_(text_runs) {}

    // The end of what was written.
    std::size_t length() const { return len_; }
    // Cuts the output to what was written.
    void finish() { out_.resize(len_); }

    // The count of elements, then each: a tree, the item tag or a text (the
    // count goes in once they are written). The runs of a stream stay on
    // `runs_` while its trees are written, above those of the streams around
    // it.
    void stream(const TokenStream& s) {
        const auto& trees = s.trees();
        const std::size_t at = item_at(s);
        const std::size_t count_at = begin_count();
        std::size_t count = 0;
        if (at < trees.size()) {
            count = elements(trees, 0, at) + 1;
            item_sent_ = true;
            *room(1) = static_cast<std::uint8_t>(Tag::Item);
            ++len_;
            count += elements(trees, at + index_->item().size(), trees.size());
        } else {
            count = elements(trees, 0, trees.size());
        }
        end_count(count_at, count);
    }

    // An answer in pieces: its texts as they are, its trees as those of a
    // stream (with texts for their runs at the call site), its groups around
    // their pieces and its item as the item tag. How many elements a stream
    // has is known only once its pieces are written: the count goes in
    // afterwards.
    void pieces(const codegen::Output& output);

    // An unchanged input tree goes as a reference, tested once for every
    // kind of tree; the others as themselves.
    void tree(const TokenTree& t) {
        if (reference(t, t.span())) return;
        if (const auto* g = t.group()) {
            std::uint8_t* p = room(16);
            *p++ = static_cast<std::uint8_t>(g->delimiter);
            p = varint(p, g->span.id);
            p = varint(p, g->span_open.id);
            p = varint(p, g->span_close.id);
            done(p);
            stream(g->stream);
        } else if (const auto* pu = t.punct()) {
            std::uint8_t* p = room(7);
            *p++ = static_cast<std::uint8_t>(pu->spacing == Spacing::Joint ? Tag::PunctJoint
                                                                           : Tag::PunctAlone);
            *p++ = static_cast<std::uint8_t>(pu->ch);
            done(varint(p, pu->span.id));
        } else if (const auto* i = t.ident()) {
            text(i->raw ? Tag::RawIdent : Tag::Ident, i->span, i->text);
        } else {
            const auto* l = t.literal();
            text(Tag::Literal, l->span, l->text);
        }
    }

  private:
    struct Run {
        std::size_t begin, end;  // the trees [begin, end) of the stream
        std::size_t bytes;       // of their text
    };

    // Writes the run as one text; returns the index of the tree after it.
    std::size_t run_text(const syntax::TokenStream::Trees& trees, const Run& run);
    // Writes the trees [from, to) as elements of the stream being written,
    // the runs among them as texts when the writer sends texts; returns how
    // many elements they make.
    std::size_t elements(const syntax::TokenStream::Trees& trees, std::size_t from, std::size_t to);
    // Writes the texts of the pieces from `first` on, up to the first piece
    // that is not a text, as one text, with a space between two; returns the
    // index of the piece after them.
    std::size_t texts(std::span<const codegen::Piece> ps, std::size_t first);
    // Room for a count, whose value is only known later (end_count).
    std::size_t begin_count() {
        *room(1) = 0;
        return len_++;
    }
    // Writes `count` at `at`, moving what follows if it takes more than the
    // one byte kept for it.
    void end_count(std::size_t at, std::size_t count);

    // Files the runs of trees [from, to) that go as texts on `runs_`, and
    // takes what they save off `count`, the stream's number of elements.
    void find_runs(const syntax::TokenStream::Trees& trees, std::size_t from, std::size_t to,
                   std::size_t& count) {
        for (std::size_t i = from; i < to;) {
            TextSize size;
            std::size_t end = i;
            // A text that starts with "#!" or "-" could read as a script's
            // first line or a front matter fence.
            if (is_joint(trees[i], '#') || is_joint(trees[i], '-')) end = ++i;
            while (end < to && textable(trees[end], end + 1 < to ? &trees[end + 1] : nullptr, size))
                ++end;
            // A joint character at the end of a text would lex as alone.
            while (end > i && is_joint(trees[end - 1], 0)) {
                --end;
                size.tokens -= 1;
                size.bytes -= 1;
            }
            if (size.tokens >= kMinTextTokens) {
                runs_.push_back(Run{i, end, size.bytes});
                count -= end - i - 1;
            }
            i = end > i ? end : i + 1;
        }
    }

    // Where the item's trees stand in `s`, unchanged and in order, or
    // `s.size()`: the item goes back whole once, at its first place.
    std::size_t item_at(const TokenStream& s) {
        const auto item = index_ ? index_->item() : std::span<const std::uint32_t>();
        if (item_sent_ || item.empty() || s.size() < item.size()) return s.size();
        const auto& trees = s.trees();
        for (std::size_t at = 0; at + item.size() <= trees.size(); ++at) {
            if (trees[at].span().id != item[0]) continue;
            std::size_t k = 0;
            while (k < item.size() && trees[at + k].span().id == item[k] &&
                   index_->matches(trees[at + k], scratch_))
                ++k;
            if (k == item.size()) return at;
        }
        return s.size();
    }

    // Writes `t`, whose span is `span`, as a reference if it is an unchanged
    // input tree. Trees at the call site (index 0), most of an answer, are
    // never input trees.
    bool reference(const TokenTree& t, Span span) {
        if (span.id == 0 || !index_ || !index_->matches(t, scratch_)) return false;
        std::uint8_t* p = room(6);
        *p++ = static_cast<std::uint8_t>(Tag::Reference);
        done(varint(p, span.id));
        return true;
    }

    // Every token is written through a pointer into room made for it at the
    // end of the output, whose length the writer keeps itself until finish:
    // bytes pushed one by one would each reload the vector's ends.
    std::uint8_t* room(std::size_t n) {
        if (n > out_.size() - len_) grow(n);
        return out_.data() + len_;
    }
    // The rare growth of the output, out of line: every write makes room.
    void grow(std::size_t n);
    void done(std::uint8_t* end) { len_ = static_cast<std::size_t>(end - out_.data()); }

    static std::uint8_t* varint(std::uint8_t* p, std::uint32_t v) {
        while (v >= 0x80) {
            *p++ = static_cast<std::uint8_t>(v | 0x80);
            v >>= 7;
        }
        *p++ = static_cast<std::uint8_t>(v);
        return p;
    }

    void text(Tag tag, Span span, std::string_view s) {
        std::uint8_t* p = room(11 + s.size());
        *p++ = static_cast<std::uint8_t>(tag);
        p = varint(p, span.id);
        p = varint(p, static_cast<std::uint32_t>(s.size()));
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
        done(p + s.size());
    }

    const InputIndex* index_;
    std::vector<std::uint8_t>& out_;
    std::size_t len_;
    bool text_runs_;
    bool item_sent_ = false;
    std::vector<std::uint8_t> scratch_;
    PlainVec<Run> runs_;
};

void Writer::grow(std::size_t n) {
    out_.resize(algo::max(2 * out_.size(), len_ + n));
}

void Writer::pieces(const codegen::Output& output) {
    std::span<const codegen::Piece> ps = output.pieces();
    // The item comes as a piece of its own, never found among trees.
    item_sent_ = true;
    struct Level {
        std::size_t at;  // of the count
        std::size_t count;
    };
    Level levels[codegen::Output::kMaxDepth + 1];
    std::size_t depth = 0;
    levels[0] = {begin_count(), 0};
    for (std::size_t i = 0; i < ps.size(); ++i) {
        const codegen::Piece& piece = ps[i];
        switch (piece.kind) {
            case codegen::Piece::Kind::Text:
                i = texts(ps, i) - 1;
                ++levels[depth].count;
                break;
            case codegen::Piece::Kind::Trees: {
                const auto& trees = output.trees_of(piece).trees();
                levels[depth].count += elements(trees, 0, trees.size());
                break;
            }
            case codegen::Piece::Kind::Item:
                *room(1) = static_cast<std::uint8_t>(Tag::Item);
                ++len_;
                ++levels[depth].count;
                break;
            case codegen::Piece::Kind::Open: {
                ++levels[depth].count;
                // A group at the call site: all three spans are index 0.
                std::uint8_t* p = room(4);
                *p++ = static_cast<std::uint8_t>(piece.delimiter);
                *p++ = 0;
                *p++ = 0;
                *p++ = 0;
                done(p);
                levels[++depth] = {begin_count(), 0};
                break;
            }
            case codegen::Piece::Kind::Close:
                end_count(levels[depth].at, levels[depth].count);
                --depth;
                break;
        }
    }
    end_count(levels[0].at, levels[0].count);
}

std::size_t Writer::run_text(const syntax::TokenStream::Trees& trees, const Run& run) {
    std::uint8_t* p = room(6 + run.bytes);
    *p++ = static_cast<std::uint8_t>(Tag::Text);
    // The end of the text ends its last token as a space would: the
    // space after it is left out (a text never ends with a joint
    // character).
    p = varint(p, static_cast<std::uint32_t>(run.bytes - 1));
    for (std::size_t i = run.begin; i < run.end; ++i)
        p = write_text(trees[i], p);
    done(p - 1);
    return run.end;
}

std::size_t Writer::elements(const syntax::TokenStream::Trees& trees, std::size_t from,
                             std::size_t to) {
    std::size_t count = to - from;
    const std::size_t base = runs_.size();
    if (text_runs_) find_runs(trees, from, to, count);
    std::size_t r = base;
    for (std::size_t i = from; i < to; ++i) {
        if (r < runs_.size() && runs_[r].begin == i) {
            i = run_text(trees, runs_[r++]) - 1;
            continue;
        }
        tree(trees[i]);
    }
    runs_.truncate(base);
    return count;
}

std::size_t Writer::texts(std::span<const codegen::Piece> ps, std::size_t first) {
    std::size_t end = first, bytes = 0;
    for (; end < ps.size() && ps[end].kind == codegen::Piece::Kind::Text; ++end)
        bytes += ps[end].text.size() + 1;
    std::uint8_t* p = room(5 + bytes);
    *p++ = static_cast<std::uint8_t>(Tag::Text);
    p = varint(p, static_cast<std::uint32_t>(bytes - 1));
    for (std::size_t k = first; k < end; ++k) {
        if (k > first) *p++ = ' ';
        std::memcpy(p, ps[k].text.data(), ps[k].text.size());
        p += ps[k].text.size();
    }
    done(p);
    return end;
}

void Writer::end_count(std::size_t at, std::size_t count) {
    std::uint8_t form[5];
    const auto n = static_cast<std::size_t>(varint(form, static_cast<std::uint32_t>(count)) - form);
    if (n > 1) {
        room(n - 1);
        std::memmove(out_.data() + at + n, out_.data() + at + 1, len_ - at - 1);
        len_ += n - 1;
    }
    std::memcpy(out_.data() + at, form, n);
}

}  // namespace

void InputIndex::add(Span span, std::span<const std::uint8_t> bytes) {
    // Index 0 is the call site, which the caller never gives an input tree.
    const std::uint32_t id = span.id;
    if (id == 0 || id > max_span_) return;
    if (id >= by_span_.size()) by_span_.resize(std::size_t{id} + 1);
    by_span_[id] = bytes;
}

bool InputIndex::matches(const TokenTree& tree, std::vector<std::uint8_t>& scratch) const {
    const std::uint32_t id = tree.span().id;
    if (id == 0 || id >= by_span_.size() || by_span_[id].empty()) return false;
    const std::span<const std::uint8_t> input = by_span_[id];
    // The tree spelled out, without references, is what the caller sent if
    // and only if it is unchanged: the caller writes every integer in its
    // shortest form, as this writer does.
    // The scratch buffer keeps its size from one tree to the next, as room.
    Writer writer(nullptr, scratch, 0);
    writer.tree(tree);
    return writer.length() == input.size() &&
           (input.empty() || std::memcmp(scratch.data(), input.data(), input.size()) == 0);
}

void InputIndex::set_item(const TokenStream& item) {
    item_.clear();
    item_.reserve(item.size());
    for (const TokenTree& t : item) {
        // Only an item whose every tree is indexed can be recognized.
        const std::uint32_t id = t.span().id;
        if (id == 0 || id >= by_span_.size() || by_span_[id].empty()) {
            item_.clear();
            return;
        }
        item_.push_back(id);
    }
}

void write_output(const codegen::Output& output, const InputIndex* index,
                  std::vector<std::uint8_t>& out) {
    Writer writer(index, out, out.size(), true);
    writer.pieces(output);
    writer.finish();
}

void write_stream(const TokenStream& stream, const InputIndex* index,
                  std::vector<std::uint8_t>& out, bool text_runs) {
    Writer writer(index, out, out.size(), text_runs);
    writer.stream(stream);
    writer.finish();
}

}  // namespace tarvo::bridge
