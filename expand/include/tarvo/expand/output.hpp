// Standard output with every write checked. A full disk, a closed descriptor
// or a failing device must end the command with an error, not with status 0
// and a truncated file, so the first failure is kept with the system's
// reason and later writes are dropped.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvo::cli {

class Output {
  public:
    explicit Output(std::FILE* stream = stdout) : stream_(stream) {}

    void write(std::string_view text);

    // Flushes what is buffered. The reason of the first failure of any
    // write or of the flush ("No space left on device"), or "" when all went out.
    std::string finish();

    bool failed() const { return !reason_.empty(); }

  private:
    void fail(int error);

    std::FILE* stream_;
    std::string reason_;
};

// The message for a failed output, as every command prints it.
std::string write_failure(std::string_view reason);

}  // namespace tarvo::cli
