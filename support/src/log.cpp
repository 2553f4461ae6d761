#include "log_deliver.hpp"
#include "tarvo/support/atomic.hpp"

namespace tarvo::log {
namespace {

// Null until a sink is first installed. Constant-initialised: no guard.
Atomic<detail::Deliver>& deliver_slot() {
    static Atomic<detail::Deliver> slot;
    return slot;
}

}  // namespace

std::string_view level_name(Level level) {
    switch (level) {
        case Level::Error:
            return "ERROR";
        case Level::Warn:
            return "WARN";
        case Level::Info:
            return "INFO";
        case Level::Debug:
            return "DEBUG";
        case Level::Trace:
            return "TRACE";
    }
    return "?";
}

void detail::set_deliver(Deliver deliver) {
    deliver_slot().store(deliver, MemoryOrder::Release);
}

void emit(Level level, std::string_view target, std::string_view message) {
    if (const detail::Deliver deliver = deliver_slot().load(MemoryOrder::Acquire))
        deliver(Record{level, target, message});
}

}  // namespace tarvo::log
