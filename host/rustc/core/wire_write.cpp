// Writing the byte form of a token stream, and the index of input trees
// that unchanged output trees are sent back as.
#include <algorithm>
#include <cstring>

#include "wire.hpp"

namespace tarvo::bridge {
namespace {

using syntax::Spacing;

class Writer {
  public:
    // Writes from `out[start]` on; what `out` holds beyond is room.
    Writer(const InputIndex* index, std::vector<std::uint8_t>& out, std::size_t start)
        : index_(index), out_(out), len_(start) {}

    // The end of what was written.
    std::size_t length() const { return len_; }
    // Cuts the output to what was written.
    void finish() { out_.resize(len_); }

    void stream(const TokenStream& s) {
        std::uint8_t* p = room(5);
        p = varint(p, static_cast<std::uint32_t>(s.size()));
        done(p);
        for (const TokenTree& t : s)
            tree(t);
    }

    void tree(const TokenTree& t) {
        if (const auto* g = t.group()) {
            if (reference(t, g->span)) return;
            std::uint8_t* p = room(16);
            *p++ = static_cast<std::uint8_t>(g->delimiter);
            p = varint(p, g->span.id);
            p = varint(p, g->span_open.id);
            p = varint(p, g->span_close.id);
            done(p);
            stream(g->stream);
        } else if (const auto* i = t.ident()) {
            if (reference(t, i->span)) return;
            text(i->raw ? Tag::RawIdent : Tag::Ident, i->span, i->text);
        } else if (const auto* pu = t.punct()) {
            if (reference(t, pu->span)) return;
            std::uint8_t* p = room(7);
            *p++ = static_cast<std::uint8_t>(pu->spacing == Spacing::Joint ? Tag::PunctJoint
                                                                           : Tag::PunctAlone);
            *p++ = static_cast<std::uint8_t>(pu->ch);
            done(varint(p, pu->span.id));
        } else if (const auto* l = t.literal()) {
            if (reference(t, l->span)) return;
            text(Tag::Literal, l->span, l->text);
        }
    }

  private:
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
        if (n > out_.size() - len_) out_.resize(std::max(2 * out_.size(), len_ + n));
        return out_.data() + len_;
    }
    void done(std::uint8_t* end) { len_ = static_cast<std::size_t>(end - out_.data()); }

    static std::uint8_t* varint(std::uint8_t* p, std::uint32_t v) {
        while (v >= 0x80) {
            *p++ = static_cast<std::uint8_t>(v | 0x80);
            v >>= 7;
        }
        *p++ = static_cast<std::uint8_t>(v);
        return p;
    }

    void text(Tag tag, Span span, const std::string& s) {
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
    std::vector<std::uint8_t> scratch_;
};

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
    return std::equal(scratch.begin(),
                      scratch.begin() + static_cast<std::ptrdiff_t>(writer.length()), input.begin(),
                      input.end());
}

void write_stream(const TokenStream& stream, const InputIndex* index,
                  std::vector<std::uint8_t>& out) {
    Writer writer(index, out, out.size());
    writer.stream(stream);
    writer.finish();
}

}  // namespace tarvo::bridge
