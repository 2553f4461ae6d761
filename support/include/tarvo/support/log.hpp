// The logging facade: libraries emit records; nothing receives them unless
// the embedding program installs a sink. The code-generation library never
// installs one, so inside the compiler every record goes nowhere.
//
// The sink is the one piece of process-wide state in the project, the way a
// logging facade has to be: it is set by the program (or a test), not by the
// libraries that log.
#pragma once

// What emitting a record needs; the sink that receives them (a std::function)
// is in log_sink.hpp, so that the libraries that only log do not compile
// <functional>.
#include <string_view>

namespace tarvo::log {

enum class Level { Error, Warn, Info, Debug, Trace };

std::string_view level_name(Level level);

struct Record {
    Level level;
    std::string_view target;   // the emitting module, e.g. "tarvo_router::resource"
    std::string_view message;  // the record's one field, "message"
};

void emit(Level level, std::string_view target, std::string_view message);

inline void warn(std::string_view target, std::string_view message) {
    emit(Level::Warn, target, message);
}

}  // namespace tarvo::log
