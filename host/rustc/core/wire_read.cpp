// Reading the byte form of a token stream. The bytes come from the Rust side
// of the bridge, but they are still checked throughout: a corrupt stream must
// end the call with a message, not with a crash inside the compiler.
#include <string_view>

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

    TokenStream stream(std::size_t depth) {
        TokenStream out;
        if (depth > kMaxDepth) {
            fail("groups nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return out;
        }
        const std::uint32_t count = varint();
        // Every tree takes at least two bytes; a larger count cannot be real.
        if (count > (bytes_.size() - pos_) / 2 + 1) fail("tree count beyond the end of the data");
        if (!failed()) out.trees().reserve(count);
        for (std::uint32_t i = 0; i < count && !failed(); ++i)
            tree(depth, out);
        return out;
    }

  private:
    void tree(std::size_t depth, TokenStream& out) {
        const std::size_t start = pos_;
        read_tree(depth, out);
        if (index_ && !failed())
            index_->add(out.trees().back().span(), bytes_.subspan(start, pos_ - start));
    }

    // Every tree goes in through the stream's own push, compiled once in the
    // token model, rather than through a growth of its vector compiled here
    // for each kind of tree.
    void read_tree(std::size_t depth, TokenStream& out) {
        const std::uint8_t tag = byte();
        if (failed()) return;
        if (tag <= static_cast<std::uint8_t>(Delimiter::None)) {
            Group g;
            g.delimiter = static_cast<Delimiter>(tag);
            g.span = span();
            g.span_open = span();
            g.span_close = span();
            g.stream = stream(depth + 1);
            out.push(std::move(g));
            return;
        }
        switch (static_cast<Tag>(tag)) {
            case Tag::Ident:
            case Tag::RawIdent: {
                const Span s = span();
                out.push(syntax::Ident{text(), tag == static_cast<std::uint8_t>(Tag::RawIdent), s});
                return;
            }
            case Tag::PunctAlone:
            case Tag::PunctJoint: {
                const char ch = static_cast<char>(byte());
                const Spacing spacing = tag == static_cast<std::uint8_t>(Tag::PunctJoint)
                                            ? Spacing::Joint
                                            : Spacing::Alone;
                out.push(syntax::Punct{ch, spacing, span()});
                return;
            }
            case Tag::Literal: {
                const Span s = span();
                out.push(syntax::Literal{text(), s});
                return;
            }
            case Tag::Reference:
            case Tag::Item:
            case Tag::Text:
                break;
        }
        fail("unknown tag " + std::to_string(tag));
    }

    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            fail("unexpected end of data");
            return 0;
        }
        return bytes_[pos_++];
    }

    std::uint32_t varint() {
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

    std::string text() {
        const std::uint32_t len = varint();
        if (failed()) return {};
        if (len > bytes_.size() - pos_) {
            fail("text beyond the end of the data");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), len);
        pos_ += len;
        return s;
    }

    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message) + " at byte " + std::to_string(pos_);
    }

    std::span<const std::uint8_t> bytes_;
    InputIndex* index_;
    std::size_t pos_ = 0;
    std::string error_;
};

}  // namespace

Result<TokenStream, std::string> read_stream(std::span<const std::uint8_t> bytes,
                                             InputIndex* index) {
    Reader reader(bytes, index);
    TokenStream stream = reader.stream(0);
    if (!reader.failed() && !reader.at_end())
        return err(std::to_string(bytes.size() - reader.offset()) + " bytes left over");
    if (reader.failed()) return err(reader.error());
    return stream;
}

}  // namespace tarvo::bridge
