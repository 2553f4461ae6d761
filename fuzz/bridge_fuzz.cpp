// The bridge core on valid streams, made from text. Input: the entry's name
// on the first line, the attribute's arguments on the second, the item
// after it. Every call returns tokens or a panic message; the tokens read,
// name only spans that the call received, and print to text that lexes back
// to them.
#include <algorithm>
#include <vector>

#include "fuzz_check.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/tokens/print_check.hpp"
#include "tarvo_bridge.h"
#include "wire.hpp"

namespace {

std::uint32_t highest_span(const tarvo::syntax::TokenStream& s) {
    std::uint32_t high = 0;
    for (const auto& t : s) {
        high = std::max(high, t.span().id);
        if (const auto* g = t.group()) {
            high = std::max({high, g->span_open.id, g->span_close.id, highest_span(g->stream)});
        }
    }
    return high;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    auto [name, rest] = fuzz::split_first_line(fuzz::as_text(data, size));
    auto [args_text, item_text] = fuzz::split_first_line(rest);
    std::uint32_t entry = 0;
    const std::size_t count = tarvo_bridge_entry_count();
    for (; entry < count; ++entry) {
        const char* n = nullptr;
        std::size_t len = 0;
        if (tarvo_bridge_entry_name(entry, &n, &len) && std::string_view(n, len) == name) break;
    }
    if (entry == count) return 0;

    // Every token gets a span index of its own, as the compiler's side gives them.
    std::uint32_t next_span = 0;
    auto spans = [&](std::uint32_t, std::uint32_t) { return syntax::Span{++next_span}; };
    auto args = syntax::lex(args_text, spans);
    auto item = syntax::lex(item_text, spans);
    if (!args || !item) return 0;
    std::vector<std::uint8_t> args_bytes, item_bytes;
    bridge::write_stream(*args, nullptr, args_bytes);
    bridge::write_stream(*item, nullptr, item_bytes);

    for (std::uint32_t flags : {0u, TARVO_BRIDGE_NO_REFERENCES}) {
        tarvo_bridge_result r =
            tarvo_bridge_expand(entry, flags, args_bytes.data(), args_bytes.size(),
                                item_bytes.data(), item_bytes.size());
        fuzz::require(r.status == TARVO_BRIDGE_TOKENS || r.status == TARVO_BRIDGE_PANIC,
                      "a known status");
        if (r.status == TARVO_BRIDGE_PANIC) fuzz::require(r.len > 0, "a panic says why");
        if (r.status == TARVO_BRIDGE_TOKENS && flags == TARVO_BRIDGE_NO_REFERENCES) {
            auto out = bridge::read_stream({r.data, r.len});
            fuzz::require(out.ok(), "the answer reads", out.ok() ? "" : out.error());
            fuzz::require(highest_span(*out) <= next_span, "the answer names received spans only");
            std::string printed = syntax::to_source(*out);
            auto again = syntax::lex_at(printed, syntax::Span{});
            if (!again)
                fuzz::fail("the printed answer lexes", printed + "\n" + again.error().message);
            if (auto diff = syntax::printed_difference(*out, *again))
                fuzz::fail("the printed answer lexes to the same trees", printed + "\n" + *diff);
        }
        tarvo_bridge_free(&r);
    }
    return 0;
}
