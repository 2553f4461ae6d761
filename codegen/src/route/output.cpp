// Building an answer in pieces, and turning it into one token stream for the
// hosts that take nothing else.
#include "tarvo/codegen/output.hpp"

#include "tarvo/lexer/lex_at.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::codegen {

Output::Output() = default;
Output::~Output() = default;

Piece& Output::add(Piece::Kind kind) {
    Piece piece;
    piece.kind = kind;
    pieces_.push_back(piece);
    return pieces_.back();
}

void Output::text(std::string_view source) {
    add(Piece::Kind::Text).text = source;
}

// The piece keeps the index its stream is about to get, so the size is read before the push.
TokenStream& Output::add_trees(Piece::Kind kind) {
    add(kind).trees = static_cast<std::uint32_t>(streams_.size());
    streams_.push_back(TokenStream());
    return streams_.back();
}

// Calls in a row share one stream. After an item a new piece starts, so added tokens never end up
// inside the item.
TokenStream& Output::trees() {
    if (!pieces_.empty() && pieces_.back().kind == Piece::Kind::Trees)
        return streams_[pieces_.back().trees];
    return add_trees(Piece::Kind::Trees);
}

void Output::item(TokenStream item) {
    add_trees(Piece::Kind::Item) = std::move(item);
}

// The depth limit also bounds the recursion of build, which goes one level down per open group.
void Output::open(syntax::Delimiter delimiter) {
    if (depth_ == kMaxDepth) panic("output groups nested too deep");
    ++depth_;
    add(Piece::Kind::Open).delimiter = delimiter;
}

void Output::close() {
    if (depth_ == 0) panic("output group closed that was never opened");
    --depth_;
    add(Piece::Kind::Close);
}

// With the depth back at zero every Open has its Close, so the outermost build runs to the last
// piece. The streams are moved out, hence the rvalue qualifier.
TokenStream Output::to_stream(Span call_site) && {
    if (depth_ != 0) panic("output group left open");
    TokenStream out;
    build(0, out, call_site);
    return out;
}

// Returns the index after the Close that ends this level. For Text, Open, Trees, Close, Text the
// inner call starts at 2 and returns 4, where the outer loop goes on.
std::size_t Output::build(std::size_t i, TokenStream& out, Span call_site) {
    while (i < pieces_.size()) {
        const Piece& p = pieces_[i++];
        switch (p.kind) {
            case Piece::Kind::Text: {
                auto lexed = syntax::lex_at(p.text, call_site);
                if (!lexed) panic("an output text that does not lex");
                out.append(std::move(*lexed));
                break;
            }
            case Piece::Kind::Trees:
            case Piece::Kind::Item:
                // Each stream belongs to exactly one piece, so moving it out leaves no other piece
                // without its tokens.
                out.append(std::move(streams_[p.trees]));
                break;
            case Piece::Kind::Open: {
                TokenStream inner;
                i = build(i, inner, call_site);
                out.push(
                    syntax::Group{p.delimiter, std::move(inner), call_site, call_site, call_site});
                break;
            }
            case Piece::Kind::Close:
                return i;
        }
    }
    return i;
}

}  // namespace tarvo::codegen
