// Building an answer in pieces, and turning it into one token stream for the
// hosts that take nothing else.
#include "tarvo/codegen/output.hpp"

#include "tarvo/lexer/lex_at.hpp"
#include "tarvo/support/panic.hpp"

namespace tarvo::codegen {

void Output::text(std::string_view source) {
    Piece& p = pieces_.emplace_back();
    p.kind = Piece::Kind::Text;
    p.text = source;
}

TokenStream& Output::trees() {
    if (pieces_.empty() || pieces_.back().kind != Piece::Kind::Trees) pieces_.emplace_back();
    return pieces_.back().trees;
}

void Output::item(TokenStream item) {
    Piece& p = pieces_.emplace_back();
    p.kind = Piece::Kind::Item;
    p.trees = std::move(item);
}

void Output::open(syntax::Delimiter delimiter) {
    if (depth_ == kMaxDepth) panic("output groups nested too deep");
    ++depth_;
    Piece& p = pieces_.emplace_back();
    p.kind = Piece::Kind::Open;
    p.delimiter = delimiter;
}

void Output::close() {
    if (depth_ == 0) panic("output group closed that was never opened");
    --depth_;
    pieces_.emplace_back().kind = Piece::Kind::Close;
}

TokenStream Output::to_stream(Span call_site) && {
    if (depth_ != 0) panic("output group left open");
    // The stream of the output, then one per group open around the piece.
    TokenStream streams[kMaxDepth + 1];
    syntax::Delimiter delimiters[kMaxDepth + 1] = {};
    std::size_t depth = 0;
    for (Piece& p : pieces_) {
        switch (p.kind) {
            case Piece::Kind::Text: {
                auto lexed = syntax::lex_at(p.text, call_site);
                if (!lexed) panic("output text does not lex: " + lexed.error().message);
                streams[depth].append(std::move(*lexed));
                break;
            }
            case Piece::Kind::Trees:
            case Piece::Kind::Item:
                streams[depth].append(std::move(p.trees));
                break;
            case Piece::Kind::Open:
                delimiters[++depth] = p.delimiter;
                break;
            case Piece::Kind::Close: {
                TokenStream inner = std::move(streams[depth]);
                streams[depth] = TokenStream();
                const syntax::Delimiter d = delimiters[depth--];
                streams[depth].push(
                    syntax::Group{d, std::move(inner), call_site, call_site, call_site});
                break;
            }
        }
    }
    return std::move(streams[0]);
}

}  // namespace tarvo::codegen
