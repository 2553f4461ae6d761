// Writing the byte form of a token stream, and the index of input trees
// that unchanged output trees are sent back as.
#include <algorithm>

#include "wire.hpp"

namespace tarvo::bridge {
namespace {

using syntax::Spacing;

class Writer {
  public:
    Writer(const InputIndex* index, std::vector<std::uint8_t>& out) : index_(index), out_(out) {}

    void stream(const TokenStream& s) {
        varint(static_cast<std::uint32_t>(s.size()));
        for (const TokenTree& t : s)
            tree(t);
    }

    void tree(const TokenTree& t) {
        if (index_ && index_->matches(t, scratch_)) {
            tag(Tag::Reference);
            varint(t.span().id);
            return;
        }
        if (const auto* g = t.group()) {
            out_.push_back(static_cast<std::uint8_t>(g->delimiter));
            varint(g->span.id);
            varint(g->span_open.id);
            varint(g->span_close.id);
            stream(g->stream);
        } else if (const auto* i = t.ident()) {
            tag(i->raw ? Tag::RawIdent : Tag::Ident);
            varint(i->span.id);
            text(i->text);
        } else if (const auto* p = t.punct()) {
            tag(p->spacing == Spacing::Joint ? Tag::PunctJoint : Tag::PunctAlone);
            out_.push_back(static_cast<std::uint8_t>(p->ch));
            varint(p->span.id);
        } else if (const auto* l = t.literal()) {
            tag(Tag::Literal);
            varint(l->span.id);
            text(l->text);
        }
    }

  private:
    void tag(Tag t) { out_.push_back(static_cast<std::uint8_t>(t)); }

    void varint(std::uint32_t v) {
        while (v >= 0x80) {
            out_.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out_.push_back(static_cast<std::uint8_t>(v));
    }

    void text(const std::string& s) {
        varint(static_cast<std::uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    const InputIndex* index_;
    std::vector<std::uint8_t>& out_;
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
    scratch.clear();
    Writer(nullptr, scratch).tree(tree);
    return std::equal(scratch.begin(), scratch.end(), input.begin(), input.end());
}

void write_stream(const TokenStream& stream, const InputIndex* index,
                  std::vector<std::uint8_t>& out) {
    Writer(index, out).stream(stream);
}

}  // namespace tarvo::bridge
