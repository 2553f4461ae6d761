/*
 * Reads each source, expands it and prints its diagnostics to stderr, keeping the exit status up
 * to date as it goes. The text moves into map_, and the id that comes back is what expand_file and
 * the renderers use to find it again. errors_ and io_failed_ are set along the way and not cleared
 * here, so exit_status is meant for the end of the run.
 */
#include "tarvo/expand/session.hpp"

#include <cstdio>

#include "render.hpp"

namespace tarvo::cli {

Session::Session(const CommonOptions& options)
    : options_(options), colour_(use_colour(options.colour)) {}

void Session::report(const Diagnostic& d) {
    if (d.level == Level::Error) errors_ = true;
    const std::string text = options_.error_format == ErrorFormat::Json
                                 ? render_json(map_, d) + "\n"
                                 : render_human(map_, d, colour_);
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void Session::report_io(const std::string& message, const std::string& help) {
    io_failed_ = true;
    Diagnostic d{Level::Error, message, std::nullopt, {}};
    if (!help.empty()) d.children.push_back({Level::Help, help, std::nullopt});
    report(d);
}

FileList Session::collect(const std::vector<std::string>& paths) {
    FileList list = collect_sources(paths);
    for (const auto& problem : list.problems)
        report_io("couldn't read `" + problem.path + "`: " + problem.reason);
    return list;
}

void Session::expand_all(const FileList& list,
                         const std::function<void(const SourceFile&, FileExpansion&)>& each) {
    for (const auto& file : list.files) {
        FileText text = read_file(file.path);
        if (!text.ok) {
            report_io("couldn't read `" + file.path + "`: " + text.text);
            continue;
        }
        const auto id =
            map_.add_file(file.path == "-" ? "<stdin>" : file.path, std::move(text.text));
        FileExpansion result = expand_file(map_, id, options_.edition);
        for (const auto& d : result.diagnostics)
            report(d);
        if (!result.read) errors_ = true;
        // Runs even when result.read is false, and only after the file's diagnostics are out.
        each(file, result);
    }
}

int Session::exit_status() const {
    // report_io sets both flags, because it reports at level Error; testing io_failed_ first makes
    // that 2 and not 1.
    return io_failed_ ? 2 : errors_ ? 1 : 0;
}

}  // namespace tarvo::cli
