// Between emitting a record (log.cpp) and the installed sink (log_sink.cpp):
// emit() hands every record to the function set here, which the first
// set_sink() installs. A program that never installs a sink (the compiler
// bridge) links neither the sink's std::function nor its mutex.
#pragma once

#include "tarvo/support/log.hpp"

namespace tarvo::log::detail {

using Deliver = void (*)(const Record& record);

void set_deliver(Deliver deliver);

}  // namespace tarvo::log::detail
