#include <mutex>

#include "tarvo/support/log_sink.hpp"

namespace tarvo::log {
namespace {

struct Facade {
    std::mutex mutex;
    Sink sink;
};

Facade& facade() {
    static Facade f;
    return f;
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

Sink set_sink(Sink sink) {
    auto& f = facade();
    std::lock_guard lock(f.mutex);
    std::swap(f.sink, sink);
    return sink;
}

void emit(Level level, std::string_view target, std::string_view message) {
    auto& f = facade();
    std::lock_guard lock(f.mutex);
    if (f.sink) f.sink(Record{level, target, message});
}

}  // namespace tarvo::log
