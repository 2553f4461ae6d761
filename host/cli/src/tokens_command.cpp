// tarvo-codegen tokens FILE: the file's token trees, one line each, in the
// format that the Rust compiler's own tokens are dumped in.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "command_line.hpp"
#include "commands.hpp"
#include "tarvo/expand/edition.hpp"
#include "tarvo/expand/output.hpp"
#include "tarvo/expand/source_files.hpp"
#include "tarvo/expand/terminal_text.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/tokens/dump.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::cli {
namespace {

// The first "\n\n" ends the usage line, which is the part usage_error repeats after a bad option.
constexpr const char* kUsage =
    "usage: tarvo-codegen tokens [--edition YEAR] FILE\n\n"
    "Lexes the Rust file FILE (\"-\" reads standard input) and prints its token\n"
    "trees, one per line:\n"
    "  LINE:COLUMN open DELIM | close DELIM | ident TEXT | punct CHAR joint|alone |\n"
    "  literal TEXT\n"
    "Doc comments appear as the #[doc = \"...\"] attributes they stand for.\n"
    "On a terminal, control characters other than tabs in literals are shown\n"
    "escaped (\\u{1b}); into a file or a pipe they are written as the compiler's\n"
    "dump writes them, so that the two can be compared.\n\n"
    "options:\n"
    "  --edition YEAR  2015, 2018, 2021 (default) or 2024: before 2021, a name\n"
    "                  right before # \" or ' is no reserved prefix\n"
    "  -h, --help      show this help\n\n"
    "exit status: 0 done; 1 when the file is not valid Rust tokens (reported as\n"
    "FILE:LINE:COLUMN: MESSAGE); 2 bad usage, an unreadable file or unwritable output.\n";

}  // namespace

// Returns 2 for bad usage or failed reading or writing, and 1 only when the file was read but does
// not lex.
int run_tokens(Args args) {
    auto parsed = parse_tokens_options(args);
    if (!parsed) return usage_error("tokens", kUsage, parsed.error());
    const TokensOptions& options = parsed.value();
    if (options.help) return print_help(kUsage);
    FileText text = read_file(options.path);
    // On failure the text field holds the reason instead of the file's contents.
    if (!text.ok) {
        print_error("couldn't read `" + options.path + "`: " + text.text);
        return 2;
    }
    // The compiler drops a byte order mark before it counts columns.
    if (text.text.starts_with("\xEF\xBB\xBF")) text.text.erase(0, 3);
    const std::string name = options.path == "-" ? "<stdin>" : options.path;
    // Takes over the text and is needed again after lexing, to turn an error offset into a line
    // and column and to dump the tokens.
    syntax::SourceMap map;
    syntax::FileId file = map.add_file(name, std::move(text.text));
    // The edition can decide whether a file lexes at all: `kind#value` has a reserved prefix in
    // 2021 but is separate tokens in 2018.
    auto tokens = syntax::lex_file(map, file, lex_rules(options.edition));
    if (!tokens) {
        auto at = map.location(file, tokens.error().offset);
        // Written directly, not through print_error, which would put "error: " before the
        // FILE:LINE:COLUMN form that the help promises.
        const std::string message = terminal_safe(name) + ":" + std::to_string(at.line) + ":" +
                                    std::to_string(at.column) + ": " +
                                    terminal_safe(tokens.error().message, Layout::Kept) + "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
        return 1;
    }
    // Created only once lexing has succeeded, so a file that fails leaves standard output empty.
    Output out;
    std::string dump = syntax::dump_tokens(*tokens, map);
    // Escaping depends on where the output goes: a terminal gets escaped control characters, while
    // a file or pipe gets the dump unchanged, so it can be compared with the compiler's.
    if (isatty(STDOUT_FILENO) == 1) dump = terminal_safe(dump, Layout::Kept);
    out.write(dump);
    // A failed write may show only here, so status 0 must wait for it; a full disk gives 2.
    if (const std::string reason = out.finish(); !reason.empty()) {
        print_error(write_failure(reason));
        return 2;
    }
    return 0;
}

}  // namespace tarvo::cli
