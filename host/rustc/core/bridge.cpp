// The C side of the bridge: reads the caller's two streams, runs the entry
// behind the core's panic boundary and answers with bytes. Every failure,
// down to an allocation that fails, becomes a panic result: nothing may
// unwind into the Rust caller.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/codegen/lib.hpp"
#include "tarvo/codegen/output.hpp"
#include "tarvo/support/join.hpp"
#include "tarvo_bridge.h"
#include "wire.hpp"

namespace tarvo::bridge {
namespace {

// A C buffer for the caller, allocated with malloc so that the free function
// needs nothing but the pointer. No object is larger than PTRDIFF_MAX bytes, so
// a longer length is a computation gone wrong: it is answered like a failed
// allocation instead of being handed to malloc and memcpy.
tarvo_bridge_result make_result(std::uint32_t status, const void* data, std::size_t len) {
    tarvo_bridge_result r{status, nullptr, 0};
    if (len > static_cast<std::size_t>(PTRDIFF_MAX)) {
        r.status = TARVO_BRIDGE_PANIC;
        return r;
    }
    if (auto* buffer = static_cast<std::uint8_t*>(std::malloc(len > 0 ? len : 1))) {
        if (len > 0) std::memcpy(buffer, data, len);
        r.data = buffer;
        r.len = len;
    } else {
        r.status = TARVO_BRIDGE_PANIC;
    }
    return r;
}

[[gnu::cold]] tarvo_bridge_result panic_result(std::string_view message) {
    return make_result(TARVO_BRIDGE_PANIC, message.data(), message.size());
}

// The panic of a failure described in two parts: one message built out of
// the way, for every failure of the call.
[[gnu::cold, gnu::noinline]] tarvo_bridge_result panic_result(std::string_view what,
                                                              std::string_view detail) {
    return panic_result(join({"tarvo-web-codegen: ", what, detail}));
}

[[gnu::cold]] tarvo_bridge_result no_entry(std::uint32_t entry) {
    return panic_result("the core has no macro at table position ", decimal(entry));
}

std::span<const std::uint8_t> view(const std::uint8_t* data, std::size_t len) {
    return data ? std::span<const std::uint8_t>(data, len) : std::span<const std::uint8_t>();
}

tarvo_bridge_result run(std::uint32_t entry, std::uint32_t flags,
                        std::span<const std::uint8_t> args_bytes,
                        std::span<const std::uint8_t> item_bytes) {
    const auto table = codegen::macro_table();
    if (entry >= table.size()) return no_entry(entry);
    // The index keeps the received bytes of every input tree, so the entry
    // can take the streams over; without references there is nothing to keep.
    const bool references = (flags & TARVO_BRIDGE_NO_REFERENCES) == 0;
    InputIndex index(args_bytes.size() + item_bytes.size());
    InputIndex* const indexing = references ? &index : nullptr;
    auto args = read_stream(args_bytes, indexing);
    if (!args.ok()) return panic_result("cannot read the argument stream: ", args.error());
    auto item = read_stream(item_bytes, indexing);
    if (!item.ok()) return panic_result("cannot read the item stream: ", item.error());
    if (references) index.set_item(*item);

    // The compiler takes tokens only: the registrations would be built for
    // nothing. It lexes texts itself, so the answer may come in pieces.
    codegen::Output pieces;
    codegen::Expansion out =
        codegen::expand(table[entry].name, std::move(*args), std::move(*item), Span{0},
                        codegen::Answering::TokensOnly, references ? &pieces : nullptr);
    if (!out.ok()) return panic_result(out.panic_message);

    std::vector<std::uint8_t> bytes;
    // Most answers are a few times the size of what came in.
    bytes.reserve(4 * (args_bytes.size() + item_bytes.size()) + 256);
    if (pieces.empty()) {
        // Spelled out means every tree: no texts either.
        write_stream(*out.tokens, indexing, bytes, references);
    } else {
        if (!pieces.complete())
            return panic_result(
                "tarvo-web-codegen: internal error: an answer with a group left open");
        if (!out.tokens->is_empty()) pieces.trees().append(std::move(*out.tokens));
        write_output(pieces, indexing, bytes);
    }
    return make_result(TARVO_BRIDGE_TOKENS, bytes.data(), bytes.size());
}

}  // namespace
}  // namespace tarvo::bridge

extern "C" {

uint32_t tarvo_bridge_version(void) {
    return TARVO_BRIDGE_VERSION;
}

const char* tarvo_bridge_core_version(void) {
    // One literal, so the marker that the build script searches the library
    // for stays in the object file, followed by the version itself.
    static constexpr char mark[] = "tarvo-codegen core version " TARVO_CODEGEN_VERSION;
    return mark + (sizeof mark - sizeof TARVO_CODEGEN_VERSION);
}

size_t tarvo_bridge_entry_count(void) {
    return tarvo::codegen::macro_table().size();
}

int tarvo_bridge_entry_name(size_t index, const char** name, size_t* len) {
    const auto table = tarvo::codegen::macro_table();
    if (index >= table.size() || !name || !len) return 0;
    *name = table[index].name.data();
    *len = table[index].name.size();
    return 1;
}

tarvo_bridge_result tarvo_bridge_expand(uint32_t entry, uint32_t flags, const uint8_t* args,
                                        size_t args_len, const uint8_t* item, size_t item_len) {
    using namespace tarvo::bridge;
    try {
        return run(entry, flags, view(args, args_len), view(item, item_len));
    } catch (const std::exception& e) {
        try {
            return panic_result("internal error: ", e.what());
        } catch (...) {
            return tarvo_bridge_result{TARVO_BRIDGE_PANIC, nullptr, 0};
        }
    } catch (...) {
        return panic_result("tarvo-web-codegen: internal error");
    }
}

void tarvo_bridge_free(tarvo_bridge_result* result) {
    if (!result) return;
    std::free(result->data);
    result->data = nullptr;
    result->len = 0;
}

}  // extern "C"
