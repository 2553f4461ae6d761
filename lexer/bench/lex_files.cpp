// lex-files LIST [--refused]: lexes every file named in LIST (one path a
// line) the way `tarvo-codegen tokens` does, a source map per file, and drops
// the tokens. It is the project's side of the whole-process lexer benchmark
// (scripts/bench-speed.sh), so it does nothing that the anchor does not do:
// read, lex, discard. With --refused it prints the files that do not lex.
#include <cstdio>
#include <string>

#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace {

bool read_file(const char* path, std::string& text) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    std::size_t n = std::fread(text.data(), 1, text.size(), f);
    text.resize(n);
    bool ok = !std::ferror(f);
    std::fclose(f);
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
