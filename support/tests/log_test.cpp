#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarvo/support/log_sink.hpp"

namespace tarvo::log {
namespace {

TEST(Log, RecordsGoNowhereWithoutSink) {
    emit(Level::Warn, "t", "dropped");  // must not crash
}

TEST(Log, ScopedSinkReceivesAndRestores) {
    std::vector<std::string> seen;
    {
        ScopedSink guard([&](const Record& r) {
            seen.push_back(std::string(level_name(r.level)) + " " + std::string(r.target) + ": " +
                           std::string(r.message));
        });
        warn("tarvo_router::resource", "hello");
    }
    warn("tarvo_router::resource", "after");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "WARN tarvo_router::resource: hello");
}

}  // namespace
}  // namespace tarvo::log
