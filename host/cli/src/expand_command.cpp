// tarvo-codegen expand: the library's attributes expanded in Rust files, the
// way the compiler would expand them, with the compiler's diagnostics.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "commands.hpp"
#include "expand/options.hpp"
#include "expand/print_items.hpp"
#include "expand/rustfmt.hpp"
#include "expand/session.hpp"

namespace tarvo::cli {
namespace {

constexpr const char* kHelp = R"(usage: tarvo-codegen expand [OPTIONS] PATH...

Expands the Tarvo Web attributes (#[get], #[route], #[routes], #[scope],
#[main], #[test], ...) in Rust files and prints the expanded source. A PATH
that is a directory is searched recursively for .rs files; "-" reads
standard input.

An attribute is expanded when its path is tarvo_web::NAME, ::tarvo_web::NAME
or tarvo_web_codegen::NAME, or a name that the module imports from one of
those crates (use tarvo_web::get; use tarvo_web::{get, post as p};
use tarvo_web::*;). A bare #[test] that nothing imports is the standard
library's and is left alone.

Errors are reported on standard error as the compiler reports them: the
compile errors of failing expansions, and panics of refused route patterns.

options:
  --out DIR              write one file per input under DIR (same relative
                         name) instead of standard output
  --rustfmt              format the output with rustfmt when it is installed
  --error-format FORMAT  human (default) or json: one JSON object per line
  --color WHEN           auto (default: when standard error is a terminal
                         and NO_COLOR is not set), always or never
  -h, --help             show this help

exit status: 0 done, 1 errors reported, 2 bad usage or an unreadable file.

examples:
  tarvo-codegen expand src/main.rs
  tarvo-codegen expand --rustfmt --out expanded/ src/
  tarvo-codegen expand --error-format=json src/ 2> diagnostics.jsonl
)";

int usage_error(const std::string& message) {
    std::fprintf(stderr, "tarvo-codegen expand: %s\n\nRun 'tarvo-codegen expand --help' for usage.\n",
                 message.c_str());
    return 2;
}

std::string render_source(const syntax::SourceMap& map, const FileExpansion& result, bool rustfmt) {
    std::string text = print_file(map, result.layout);
    if (rustfmt)
        if (auto formatted = run_rustfmt(text)) return *formatted;
    return text;
}

}  // namespace

int run_expand(Args args) {
    auto parsed = parse_expand_options(args);
    if (!parsed) return usage_error(parsed.error());
    const ExpandOptions& options = parsed.value();
    if (options.common.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    Session session(options.common);
    std::error_code ec;
    const bool several = options.common.paths.size() > 1 ||
                         std::filesystem::is_directory(options.common.paths.front(), ec);
    session.expand_all(options.common.paths, [&](const SourceFile& file, FileExpansion& result) {
        if (!result.read) return;
        const std::string text = render_source(session.map(), result, options.rustfmt);
        if (options.out_dir) {
            const auto target = (std::filesystem::path(*options.out_dir) / file.relative_name).string();
            if (auto problem = write_file(target, text); !problem.empty())
                session.report_io("couldn't write `" + target + "`: " + problem);
            return;
        }
        if (several) std::printf("// ===== %s =====\n", file.path.c_str());
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
    return session.exit_status();
}

}  // namespace tarvo::cli
