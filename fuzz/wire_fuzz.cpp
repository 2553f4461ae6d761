// The bridge's wire format from raw bytes. The decoder refuses what is
// malformed and never crashes; what it reads writes back to bytes that read
// as the same stream, in one canonical form. The same bytes go through the
// whole C interface as the two streams of a call.
#include <vector>

#include "fuzz_check.hpp"
#include "tarvo_bridge.h"
#include "wire.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvo;
    std::span<const std::uint8_t> bytes(data, size);
    if (auto stream = bridge::read_stream(bytes)) {
        std::vector<std::uint8_t> out;
        bridge::write_stream(*stream, nullptr, out);
        auto again = bridge::read_stream(out);
        fuzz::require(again.ok(), "written bytes read back", again.ok() ? "" : again.error());
        fuzz::require(*again == *stream, "written bytes read back as the same stream");
        std::vector<std::uint8_t> twice;
        bridge::write_stream(*again, nullptr, twice);
        fuzz::require(twice == out, "writing is canonical");
    }

    // A call: entry and flags from the first two bytes, the rest split into
    // arguments and item where the third byte says.
    if (size < 3) return 0;
    std::uint32_t count = static_cast<std::uint32_t>(tarvo_bridge_entry_count());
    std::uint32_t entry = data[0] % (count + 1);  // one past the table too
    std::uint32_t flags = data[1] & TARVO_BRIDGE_NO_REFERENCES;
    std::size_t rest = size - 3;
    std::size_t split = rest * data[2] / 255;
    tarvo_bridge_result r =
        tarvo_bridge_expand(entry, flags, data + 3, split, data + 3 + split, rest - split);
    fuzz::require(r.status == TARVO_BRIDGE_TOKENS || r.status == TARVO_BRIDGE_PANIC,
                  "a known status");
    if (r.status == TARVO_BRIDGE_TOKENS && (flags & TARVO_BRIDGE_NO_REFERENCES)) {
        auto answer = bridge::read_stream({r.data, r.len});
        fuzz::require(answer.ok(), "the answer reads", answer.ok() ? "" : answer.error());
    }
    tarvo_bridge_free(&r);
    return 0;
}
