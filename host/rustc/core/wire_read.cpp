// Reading the byte form of a token stream. The bytes come from the Rust side
// of the bridge, but they are still checked throughout: a corrupt stream must
// end the call with a message, not with a crash inside the compiler.
#include <string_view>

#include "tarvo/support/join.hpp"
#include "wire.hpp"

namespace tarvo::bridge {
namespace {

using syntax::Delimiter;
using syntax::Group;
using syntax::Spacing;

class Reader {
  public:
    Reader(std::span<const std::uint8_t> bytes, InputIndex* index) : bytes_(bytes), index_(index) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool at_end() const { return pos_ == bytes_.size(); }
    std::size_t offset() const { return pos_; }

    // Not inlined into itself through a group's trees, which would only
    // copy the loop again for each level.
    [[gnu::noinline]] TokenStream stream(std::size_t depth) {
        TokenStream out;
        if (depth > kMaxDepth) {
            fail_depth();
            return out;
        }
        const std::uint32_t count = varint();
        // Every tree takes at least two bytes; a larger count cannot be real.
        if (count > (bytes_.size() - pos_) / 2 + 1) fail("tree count beyond the end of the data");
        if (failed()) return out;
        // Every tree is made in its slot of the room made here for all of
        // them, so that no tree is made twice and nothing grows the stream.
        syntax::TokenTrees& trees = out.trees();
        TokenTree* slot = trees.room_for(count);
        for (std::uint32_t i = 0; i < count; ++i, ++slot) {
            const std::size_t start = pos_;
            const Span span = read_tree(depth, slot);
            if (failed()) break;
            trees.added(1);
            if (index_) index_->add(span, bytes_.subspan(start, pos_ - start));
        }
        return out;
    }

  private:
    // Makes the tree at `slot` and returns its span; on a failure no tree
    // is made. An identifier's or a literal's text is copied once, straight
    // from the bytes.
    Span read_tree(std::size_t depth, TokenTree* slot) {
        const std::uint8_t tag = byte();
        if (failed()) return {};
        if (tag <= static_cast<std::uint8_t>(Delimiter::None)) {
            const Span whole = span();
            const Span open = span();
            const Span close = span();
            TokenStream inner = stream(depth + 1);
            if (failed()) return {};
            ::new (static_cast<void*>(slot)) TokenTree(
                std::in_place_type<Group>, static_cast<Delimiter>(tag), whole, open, close);
            slot->group()->stream = std::move(inner);
            return whole;
        }
        switch (static_cast<Tag>(tag)) {
            case Tag::Ident:
            case Tag::RawIdent:
            case Tag::Literal: {
                const Span s = span();
                const std::string_view t = text();
                if (failed()) return {};
                if (tag == static_cast<std::uint8_t>(Tag::Literal))
                    ::new (static_cast<void*>(slot))
                        TokenTree(std::in_place_type<syntax::Literal>, t, s);
                else
                    ::new (static_cast<void*>(slot))
                        TokenTree(std::in_place_type<syntax::Ident>, t,
                                  tag == static_cast<std::uint8_t>(Tag::RawIdent), s);
                return s;
            }
            case Tag::PunctAlone:
            case Tag::PunctJoint: {
                const char ch = static_cast<char>(byte());
                const Span s = span();
                if (failed()) return {};
                const Spacing spacing = tag == static_cast<std::uint8_t>(Tag::PunctJoint)
                                            ? Spacing::Joint
                                            : Spacing::Alone;
                ::new (static_cast<void*>(slot)) TokenTree(syntax::Punct{ch, spacing, s});
                return s;
            }
            case Tag::Reference:
            case Tag::Item:
            case Tag::Text:
                break;
        }
        fail_tag(tag);
        return {};
    }

    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            fail("unexpected end of data");
            return 0;
        }
        return bytes_[pos_++];
    }

    // Nearly every integer is one byte: that case inline, the others apart.
    std::uint32_t varint() {
        if (pos_ < bytes_.size() && bytes_[pos_] < 0x80) return bytes_[pos_++];
        return long_varint();
    }

    [[gnu::noinline]] std::uint32_t long_varint() {
        std::uint32_t value = 0;
        for (unsigned shift = 0; shift < 35 && !failed(); shift += 7) {
            const std::uint8_t b = byte();
            if (shift == 28 && b > 0x0f) break;  // more than 32 bits
            value |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return value;
        }
        fail("malformed integer");
        return 0;
    }

    Span span() { return Span{varint()}; }

    // The text here, in the bytes.
    std::string_view text() {
        const std::uint32_t len = varint();
        if (failed()) return {};
        if (len > bytes_.size() - pos_) {
            fail("text beyond the end of the data");
            return {};
        }
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    [[gnu::cold]] void fail(std::string_view message) {
        if (error_.empty()) error_ = join({message, " at byte ", decimal(pos_)});
    }
    [[gnu::cold, gnu::noinline]] void fail_depth() {
        fail(join({"groups nested deeper than ", decimal(kMaxDepth), " levels"}));
    }
    [[gnu::cold, gnu::noinline]] void fail_tag(std::uint8_t tag) {
        fail(join({"unknown tag ", decimal(tag)}));
    }

    std::span<const std::uint8_t> bytes_;
    InputIndex* index_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

std::string decimal(std::size_t n) {
    char digits[24];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return std::string(p, digits + sizeof digits);
}

Result<TokenStream, std::string> read_stream(std::span<const std::uint8_t> bytes,
                                             InputIndex* index) {
    Reader reader(bytes, index);
    TokenStream stream = reader.stream(0);
    if (!reader.failed() && !reader.at_end())
        return err(join({decimal(bytes.size() - reader.offset()), " bytes left over"}));
    if (reader.failed()) return err(reader.error());
    return stream;
}

}  // namespace tarvo::bridge
