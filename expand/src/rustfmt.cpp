/*
 * Formats Rust source by running rustfmt as a child process. The source is its standard input from
 * a temporary file and the result comes back through a pipe; as the parent has nothing to write
 * meanwhile, the two cannot block each other. A child that cannot be started or does not exit with
 * status 0 gives nullopt.
 */
#include "tarvo/expand/rustfmt.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvo::cli {
namespace {

// A temporary file holding `text`, removed with the object.
class TempInput {
  public:
    explicit TempInput(const std::string& text) {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/tarvo-expand-XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0) return;
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd_, text.data() + done, text.size() - done);
            if (n <= 0) {
                // The file is removed at once and fd() becomes -1, which run_rustfmt tests.
                close();
                return;
            }
            done += static_cast<std::size_t>(n);
        }
        // The child inherits this file offset; left at the end, it would read nothing.
        lseek(fd_, 0, SEEK_SET);
    }
    // A copy would close the descriptor and remove the file a second time.
    TempInput(const TempInput&) = delete;
    TempInput& operator=(const TempInput&) = delete;
    ~TempInput() { close(); }

    int fd() const { return fd_; }

  private:
    void close() {
        if (fd_ < 0) return;
        ::close(fd_);
        unlink(path_.c_str());
        fd_ = -1;
    }

    std::string path_;
    int fd_ = -1;
};

}  // namespace

std::optional<std::string> run_rustfmt(const std::string& source) {
    TempInput input(source);
    if (input.fd() < 0) return std::nullopt;
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(input.fd(), STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        execlp("rustfmt", "rustfmt", "--edition", "2021", static_cast<char*>(nullptr));
        // Reached only when execlp fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    ::close(out[1]);
    std::string formatted;
    char buf[65536];
    // End of file comes only once every write end is closed, hence the parent closed its own
    // first.
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        formatted.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return formatted;
}

}  // namespace tarvo::cli
