// The installed sink and the lock that one record at a time passes through.
#include "tarvo/support/log_sink.hpp"

#include <mutex>

#include "log_deliver.hpp"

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

void deliver_to_sink(const Record& record) {
    auto& f = facade();
    std::lock_guard lock(f.mutex);
    if (f.sink) f.sink(record);
}

}  // namespace

Sink set_sink(Sink sink) {
    auto& f = facade();
    {
        std::lock_guard lock(f.mutex);
        std::swap(f.sink, sink);
    }
    detail::set_deliver(&deliver_to_sink);
    return sink;
}

}  // namespace tarvo::log
