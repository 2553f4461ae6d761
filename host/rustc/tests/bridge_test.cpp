/*
 * Drives the C interface of the bridge from outside, as its Rust caller would: token streams are
 * serialized to bytes, passed to an entry picked by table position, and the answer is checked as
 * raw bytes or read back into tokens. The table test pins the order of the names, on which the
 * literal entry numbers in the other tests rest, such as 12 for main and 2 for get. Failures are
 * expected as a status with a message, and each result is released through the bridge.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tarvo/lexer/build.hpp"
#include "tarvo_bridge.h"
#include "wire.hpp"

namespace tarvo::bridge {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Owns a result for the length of a test.
struct Result {
    tarvo_bridge_result r;
    // A copy would hold the same data pointer and free it a second time, so a Result is only built
    // in place and returned without a copy.
    ~Result() { tarvo_bridge_free(&r); }
    std::string_view text() const { return {reinterpret_cast<const char*>(r.data), r.len}; }
};

Bytes encode(const TokenStream& s) {
    Bytes out;
    write_stream(s, nullptr, out);
    return out;
}

Result call(std::uint32_t entry, const Bytes& args, const Bytes& item, std::uint32_t flags = 0) {
    return Result{
        tarvo_bridge_expand(entry, flags, args.data(), args.size(), item.data(), item.size())};
}

// async fn main() {}, numbered as the Rust side numbers input spans.
TokenStream main_fn() {
    // Index 0 stays free for the call site, so the trees start at 1; a group takes three indices:
    // whole, open, close.
    TokenStream s;
    s.push(syntax::Ident{"async", false, Span{1}});
    s.push(syntax::Ident{"fn", false, Span{2}});
    s.push(syntax::Ident{"main", false, Span{3}});
    s.push(syntax::Group{syntax::Delimiter::Parenthesis, {}, Span{4}, Span{5}, Span{6}});
    s.push(syntax::Group{syntax::Delimiter::Brace, {}, Span{7}, Span{8}, Span{9}});
    return s;
}

TEST(Bridge, TableIsTheCoresInOrder) {
    EXPECT_EQ(tarvo_bridge_version(), TARVO_BRIDGE_VERSION);
    // The release, and right before it the mark that the crate's build
    // script looks for in an installed library.
    const std::string_view release = tarvo_bridge_core_version();
    EXPECT_EQ(release, TARVO_CODEGEN_VERSION);
    const std::string_view mark = "tarvo-codegen core version ";
    // Reads the bytes in front of the returned pointer, which is valid only while the version is
    // the tail of one longer string in the core.
    EXPECT_EQ(std::string_view(tarvo_bridge_core_version() - mark.size(), mark.size()), mark);
    const std::vector<std::string_view> names = {"route",  "routes", "get",     "post",    "put",
                                                 "delete", "head",   "connect", "options", "trace",
                                                 "patch",  "scope",  "main",    "test"};
    ASSERT_EQ(tarvo_bridge_entry_count(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* name = nullptr;
        std::size_t len = 0;
        ASSERT_EQ(tarvo_bridge_entry_name(i, &name, &len), 1);
        EXPECT_EQ(std::string_view(name, len), names[i]);
    }
    const char* name = nullptr;
    std::size_t len = 0;
    // The first index past the end must return 0 and leave name as it was.
    EXPECT_EQ(tarvo_bridge_entry_name(names.size(), &name, &len), 0);
    EXPECT_EQ(name, nullptr);
}

TEST(Bridge, MainAnswersWithTheAttributeAndTheItemAsReceived) {
    // The single byte 0 is a tree count of zero: an empty argument stream.
    const Result out = call(12, {0}, encode(main_fn()));
    ASSERT_EQ(out.r.status, TARVO_BRIDGE_TOKENS) << out.text();
    // '#', the bracket group (its path as text), then the item tag.
    EXPECT_EQ(out.r.data[0], 3);
    // An item tag has no payload, so as the last tree it is also the last byte.
    EXPECT_EQ(out.r.data[out.r.len - 1], 10);
    const std::string_view path = ":: tarvo_web :: rt :: main";
    EXPECT_NE(out.text().find(path), std::string_view::npos);
}

TEST(Bridge, NoReferencesSpellsOutTheItem) {
    const Result out = call(12, {0}, encode(main_fn()), TARVO_BRIDGE_NO_REFERENCES);
    ASSERT_EQ(out.r.status, TARVO_BRIDGE_TOKENS) << out.text();
    auto tokens = read_stream(std::span(out.r.data, out.r.len));
    ASSERT_TRUE(tokens.ok()) << tokens.error();
    // Two trees for the attribute, '#' and its bracket group, then the five of main_fn.
    ASSERT_EQ(tokens->size(), 7u);
    TokenStream item_back;
    for (std::size_t i = 2; i < 7; ++i)
        item_back.push((*tokens)[i]);
    EXPECT_EQ(item_back, main_fn());
}

TEST(Bridge, FailuresComeBackAsPanicMessages) {
    const Bytes empty = {0};
    const Result unknown = call(14, empty, empty);
    EXPECT_EQ(unknown.r.status, TARVO_BRIDGE_PANIC);
    EXPECT_NE(unknown.text().find("table position 14"), std::string_view::npos);

    // One tree with tag 10, the item tag, which is valid only in output.
    const Result bad_args = call(12, {1, 10}, empty);
    EXPECT_EQ(bad_args.r.status, TARVO_BRIDGE_PANIC);
    EXPECT_NE(bad_args.text().find("cannot read the argument stream"), std::string_view::npos);

    // Zero bytes lack even the tree count, unlike the valid empty stream {0}.
    const Result bad_item = call(12, empty, {});
    EXPECT_EQ(bad_item.r.status, TARVO_BRIDGE_PANIC);
    EXPECT_NE(bad_item.text().find("cannot read the item stream"), std::string_view::npos);

    // A route path that the pattern parser refuses ends the call with a message.
    TokenStream args;
    syntax::TokenBuilder(args, Span{1}).string("/user/{id");
    const Result refused = call(2, encode(args), encode(main_fn()));
    EXPECT_EQ(refused.r.status, TARVO_BRIDGE_PANIC);
    EXPECT_FALSE(refused.text().empty());
}

TEST(Bridge, NullInputsAndDoubleFreeAreSafe) {
    tarvo_bridge_result r = tarvo_bridge_expand(13, 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(r.status, TARVO_BRIDGE_PANIC);  // an empty buffer is not a stream
    tarvo_bridge_free(&r);
    // The second call gets the same struct, so the first must leave it in a state that can be
    // freed again.
    tarvo_bridge_free(&r);
    tarvo_bridge_free(nullptr);
}

}  // namespace
}  // namespace tarvo::bridge
