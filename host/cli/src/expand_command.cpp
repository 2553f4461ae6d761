// tarvo-codegen expand: the library's attributes expanded in Rust files, the
// way the compiler would expand them, with the compiler's diagnostics.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "command_line.hpp"
#include "commands.hpp"
#include "tarvo/expand/options.hpp"
#include "tarvo/expand/output.hpp"
#include "tarvo/expand/print_items.hpp"
#include "tarvo/expand/rustfmt.hpp"
#include "tarvo/expand/session.hpp"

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
  -o, --out DIR          write one file per input under DIR (same relative
                         name) instead of standard output; refused, before
                         anything is written, when an output would be one
                         of the inputs or two inputs would share an output
  --rustfmt              format the output with rustfmt when it is installed
  --error-format FORMAT  human (default) or json: one JSON object per line
  --color WHEN           auto (default: when standard error is a terminal
                         and NO_COLOR is not set), always or never
  --edition YEAR         the edition the files are written in: 2015, 2018,
                         2021 (default) or 2024. It decides the keywords
                         (in 2015, async, await and try are plain names) and,
                         before 2021, allows a name right before # " or '
                         (#kind#value in a macro)
  -h, --help             show this help

A diagnostic shows at most about 140 columns of a long source line, like the
compiler; in JSON, the "text" of such a line is the shown part, with
"highlight_start" and "highlight_end" counted in it. Control characters in
messages are shown escaped (\u{1b}).

exit status: 0 done, 1 errors reported, 2 bad usage, an unreadable file or
an output that cannot be written.

examples:
  tarvo-codegen expand src/main.rs
  tarvo-codegen expand --rustfmt --out expanded/ src/
  tarvo-codegen expand --error-format=json src/ 2> diagnostics.jsonl
)";

}  // namespace

// Parses the options, collects the inputs, plans the output files and then hands expand_all two
// callbacks. run prints the pieces of a file as they come, and each closes the file off. They
// share printer, whole and writer, so all runs of one file, and its call of each, must come before
// the first run of the next file.
int run_expand(Args args) {
    auto parsed = parse_expand_options(args);
    if (!parsed) return usage_error("expand", kHelp, parsed.error());
    const ExpandOptions& options = parsed.value();
    if (options.common.help) return print_help(kHelp);
    Session session(options.common);
    const FileList list = session.collect(options.common.paths);
    OutputPlan plan;
    // The plan is made before anything is expanded, so a clash between outputs and inputs ends the
    // command with no file written.
    if (options.out_dir) {
        plan = plan_outputs(list, *options.out_dir);
        if (!plan.problem.empty()) {
            session.report_io(plan.problem, plan.help);
            return session.exit_status();
        }
    }
    std::error_code ec;
    // Decides whether standard output gets a header line per file: with two or more paths, or with
    // one that is a directory. The error code overload makes a path that cannot be examined count
    // as no directory instead of throwing. front() needs at least one path.
    const bool several = options.common.paths.size() > 1 ||
                         std::filesystem::is_directory(options.common.paths.front(), ec);
    Output out;
    // Each file is printed as its items are expanded, and written out run
    // by run; only --rustfmt needs the whole text first.
    std::optional<FilePrinter> printer;
    std::string whole;  // for --rustfmt
    FileWriter writer;
    // Targets are matched to files by position: subtracting the address of the first element gives
    // the index, so a copy of a SourceFile would give a meaningless one. It may be called only
    // with --out, since plan is filled only then.
    auto target_of = [&](const SourceFile& file) -> const std::string& {
        // expand_all hands out the list's own elements.
        return plan.targets[static_cast<std::size_t>(&file - list.files.data())];
    };
    // The rustfmt case is tested first because with both --rustfmt and --out the text must still
    // be collected whole before it goes to the file.
    auto emit = [&](std::string_view text) {
        if (options.rustfmt)
            whole.append(text);
        else if (options.out_dir)
            writer.write(text);
        else
            out.write(text);
    };
    // An empty printer marks the first run of a file; only then is the output opened or the header
    // written.
    auto run = [&](const SourceFile& file, FileExpansion& part) {
        if (!printer) {
            printer.emplace(session.map(), part.file);
            // With --rustfmt the file is opened later, in each, once the formatted text exists.
            if (options.out_dir && !options.rustfmt) writer.open(target_of(file));
            // The header bypasses emit, so it is not part of the text given to rustfmt and still
            // lands before the file's formatted source.
            if (several && !options.out_dir) out.write("// ===== " + file.path + " =====\n");
        }
        for (const auto& piece : part.layout)
            printer->add(piece);
        // Taking the text after every run passes it on at once instead of holding the whole file
        // in the printer.
        emit(printer->take());
    };
    // Ends one file. Without a successful read or a single run there is nothing to finish, and the
    // printer is only cleared for the next file.
    auto each = [&](const SourceFile& file, FileExpansion& result) {
        if (!result.read || !printer) {
            printer.reset();
            return;
        }
        // finish comes before the last take, so text that the printer adds at the end is still
        // emitted.
        printer->finish();
        emit(printer->take());
        printer.reset();
        if (options.rustfmt) {
            // exchange leaves whole empty, otherwise the next file's text would be appended to
            // this one's.
            std::string text = std::exchange(whole, {});
            // When run_rustfmt gives no result, the unformatted text is written instead.
            if (auto formatted = run_rustfmt(text)) text = std::move(*formatted);
            if (!options.out_dir) {
                out.write(text);
                return;
            }
            writer.open(target_of(file));
            writer.write(text);
        }
        if (!options.out_dir) return;
        // An empty string from close means success. A failure is reported to the session and the
        // remaining files are still processed.
        if (auto problem = writer.close(); !problem.empty())
            session.report_io("couldn't write `" + target_of(file) + "`: " + problem);
    };
    session.expand_all(list, each, run);
    // Failures on standard output are gathered here, before the exit status is taken, so that the
    // report can still affect it.
    if (const std::string reason = out.finish(); !reason.empty())
        session.report_io(write_failure(reason));
    return session.exit_status();
}

}  // namespace tarvo::cli
