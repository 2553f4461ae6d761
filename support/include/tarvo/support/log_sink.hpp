// The receiving side of the logging facade (log.hpp): the program, or a
// test, installs a sink; while none is installed every record goes nowhere.
#pragma once

#include <functional>

#include "tarvo/support/log.hpp"

namespace tarvo::log {

using Sink = std::function<void(const Record&)>;

// Installs `sink` (an empty function removes it) and returns the one it replaces.
Sink set_sink(Sink sink);

// Installs a sink for the lifetime of the guard and restores the previous one.
class ScopedSink {
  public:
    explicit ScopedSink(Sink sink) : previous_(set_sink(std::move(sink))) {}
    ~ScopedSink() { set_sink(std::move(previous_)); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

  private:
    Sink previous_;
};

}  // namespace tarvo::log
