// lex-files LIST [--refused]: lexes every file named in LIST (one path a
// line) the way `tarvo-codegen tokens` does, a source map per file, and drops
// the tokens. It is the project's side of the whole-process lexer benchmark
// (scripts/bench-speed.sh), so it does nothing that the anchor does not do:
// read, lex, discard. With --refused it prints the files that do not lex.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace {

// The file's bytes, with as few system calls as the anchor makes (open, a
// size, one read that also finds the end, close), into storage that is not
// written before the read fills it, as the anchor's is not: reading is part
// of what both sides are timed on.
bool read_file(const char* path, std::string& text) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    std::size_t size = 0;
    std::size_t room = ok && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    // Reads into [size, room) of `buf`; false at the end of the file (or on
    // an error, which clears `ok`).
    auto fill = [&](char* buf) {
        while (size < room) {
            const ssize_t n = ::read(fd, buf + size, room - size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) return false;
            size += static_cast<std::size_t>(n);
            // A read that leaves room is at the end of the file.
            if (size < room) return false;
        }
        return true;
    };
    for (bool more = ok; more; room *= 2) {
#ifdef __cpp_lib_string_resize_and_overwrite
        text.resize_and_overwrite(room, [&](char* buf, std::size_t) {
            more = fill(buf);
            return size;
        });
#else
        text.resize(room);
        more = fill(text.data());
        text.resize(size);
#endif
    }
    ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: lex-files LIST [--refused]\n", stderr);
        return 2;
    }
    const bool report = argc > 2 && std::string(argv[2]) == "--refused";
    std::FILE* list = std::fopen(argv[1], "r");
    if (!list) {
        std::fprintf(stderr, "lex-files: cannot read %s\n", argv[1]);
        return 2;
    }
    std::size_t bytes = 0, refused = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        if (path.empty()) continue;
        std::string text;
        if (!read_file(path.c_str(), text)) {
            std::fprintf(stderr, "lex-files: cannot read %s\n", path.c_str());
            return 2;
        }
        bytes += text.size();
        tarvo::syntax::SourceMap map;
        tarvo::syntax::FileId file = map.add_file(path, std::move(text));
        if (!tarvo::syntax::lex_file(map, file).ok()) {
            ++refused;
            if (report) std::printf("%s\n", path.c_str());
        }
    }
    std::fclose(list);
    if (!report) std::fprintf(stderr, "%zu bytes, %zu refused\n", bytes, refused);
    return 0;
}
