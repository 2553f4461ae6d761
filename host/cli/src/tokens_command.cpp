// tarvo-codegen tokens FILE: the file's token trees, one line each, in the
// format that the Rust compiler's own tokens are dumped in.
#include <cstdio>
#include <string>

#include "commands.hpp"
#include "tarvo/syntax/dump.hpp"
#include "tarvo/syntax/lexer.hpp"
#include "tarvo/syntax/source_map.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kUsage =
    "usage: tarvo-codegen tokens FILE\n\n"
    "Lexes the Rust file FILE (edition 2021) and prints its token trees, one per line:\n"
    "  LINE:COLUMN open DELIM | close DELIM | ident TEXT | punct CHAR joint|alone |\n"
    "  literal TEXT\n"
    "Doc comments appear as the #[doc = \"...\"] attributes they stand for. Exits with\n"
    "1 and FILE:LINE:COLUMN: MESSAGE when the file is not valid Rust tokens.\n";

// False when the file cannot be opened or read (a directory included).
bool read_file(const std::string& path, std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

int run_tokens(Args args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& path = args[0];
    std::string text;
    if (!read_file(path, text)) {
        std::fprintf(stderr, "tarvo-codegen tokens: cannot read %s\n", path.c_str());
        return 2;
    }
    // The compiler drops a byte order mark before it counts columns.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    syntax::SourceMap map;
    syntax::FileId file = map.add_file(path, std::move(text));
    auto tokens = syntax::lex_file(map, file);
    if (!tokens) {
        auto at = map.location(file, tokens.error().offset);
        std::fprintf(stderr, "%s:%u:%u: %s\n", path.c_str(), at.line, at.column,
                     tokens.error().message.c_str());
        return 1;
    }
    std::string out = syntax::dump_tokens(*tokens, map);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tarvo::cli
