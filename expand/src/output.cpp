/*
 * Writes text to a stream and keeps the reason of the first failure; finish must come last, since
 * buffered text may fail only when flushed.
 */
#include "tarvo/expand/output.hpp"

#include <cerrno>
#include <cstring>

namespace tarvo::cli {

void Output::fail(int error) {
    if (reason_.empty()) reason_ = std::strerror(error != 0 ? error : EIO);
}

void Output::write(std::string_view text) {
    if (failed() || text.empty()) return;
    // Cleared so that an older error is not reported; fail turns a zero into EIO.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() || std::ferror(stream_))
        fail(errno);
}

std::string Output::finish() {
    if (!failed()) {
        errno = 0;
        // The stream's error flag also covers writes whose result was not seen.
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail(errno);
    }
    return reason_;
}

std::string write_failure(std::string_view reason) {
    return "couldn't write to standard output: " + std::string(reason);
}

}  // namespace tarvo::cli
