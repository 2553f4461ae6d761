/*
 * Turns command-line paths into a list of sources, plans where their expansions go, and reads and
 * writes the files. Each listed file carries the path to open and a relative name, which
 * plan_outputs joins to the output directory. Planning writes nothing, so a clash can be found
 * before the first write_file. Failures come back as values: problems in the list or plan, ok set
 * to false, or a non-empty message.
 */
#include "tarvo/expand/source_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarvo::cli {
namespace fs = std::filesystem;
namespace {

// The name of a file given directly, below an output directory: its path when
// that stays inside (relative, no ".."), otherwise just its file name.
std::string own_relative_name(const fs::path& given) {
    // Normalizing first removes inner dots, so `a/../b.rs` becomes `b.rs` and stays inside. A `..`
    // that survives climbs out: `../x/a.rs` is cut to `a.rs`, as is the absolute `/x/a.rs`.
    fs::path p = given.lexically_normal();
    bool inside = p.is_relative() && !p.empty();
    for (const auto& part : p)
        if (part == "..") inside = false;
    return inside ? p.generic_string() : p.filename().generic_string();
}

void walk_directory(const fs::path& root, FileList& out) {
    std::error_code ec;
    std::vector<fs::path> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        out.problems.push_back({root.string(), ec.message()});
        return;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // A separate code, so that an entry whose type can't be read is skipped without ending the
        // walk as an error in ec would.
        std::error_code type_ec;
        if (it->path().extension() == ".rs" && it->is_regular_file(type_ec))
            found.push_back(it->path());
    }
    // A walk that breaks off is reported once under its root; the files found before that are
    // still listed.
    if (ec) out.problems.push_back({root.string(), ec.message()});
    // Sorting whole relative paths puts each directory's files together, in order.
    std::sort(found.begin(), found.end());
    for (const auto& p : found)
        out.files.push_back({p.string(), p.lexically_relative(root).generic_string()});
}

}  // namespace

// Keeps the order of the arguments, and a path that can't be found does not stop the ones after
// it.
FileList collect_sources(const std::vector<std::string>& paths) {
    FileList out;
    for (const auto& given : paths) {
        if (given == "-") {  // standard input
            out.files.push_back({given, "stdin.rs"});
            continue;
        }
        std::error_code ec;
        fs::path p(given);
        if (fs::is_directory(p, ec)) {
            walk_directory(p, out);
        } else if (fs::exists(p, ec)) {
            out.files.push_back({given, own_relative_name(p)});
        } else {
            out.problems.push_back({given, std::strerror(ENOENT)});
        }
    }
    return out;
}

// Stops at the first clash, so targets covers every file only when problem is empty.
OutputPlan plan_outputs(const FileList& list, const std::string& out_dir) {
    OutputPlan plan;
    struct Identity {
        dev_t device;
        ino_t inode;
        std::string path;
    };
    std::vector<Identity> inputs;
    for (const auto& file : list.files) {
        // Device and inode identify a file whatever path leads to it, so an input reached through
        // a link is recognized too. Standard input has no path to compare.
        struct stat st {};
        if (file.path != "-" && ::stat(file.path.c_str(), &st) == 0)
            inputs.push_back({st.st_dev, st.st_ino, file.path});
    }
    std::vector<std::string> resolved;  // the targets, with links and dots resolved
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const std::string target = (fs::path(out_dir) / list.files[i].relative_name).string();
        plan.targets.push_back(target);
        struct stat st {};
        // A target that doesn't exist yet can't be one of the inputs, so only existing ones are
        // compared.
        if (::stat(target.c_str(), &st) == 0) {
            for (const auto& input : inputs) {
                if (input.device != st.st_dev || input.inode != st.st_ino) continue;
                plan.problem = "`--out " + out_dir + "` would overwrite the input `" + input.path +
                               "` with the expansion of `" + list.files[i].path + "`";
                plan.help = "choose an output directory that holds none of the inputs";
                return plan;
            }
        }
        std::error_code ec;
        // Works for targets that don't exist yet: the existing part is resolved, the rest only
        // normalized. Two directories that each hold `lib.rs` both give `out/lib.rs`, and the
        // second one is caught here.
        std::string key = fs::weakly_canonical(target, ec).string();
        if (ec) key = fs::path(target).lexically_normal().string();
        // One key is added per file, so index k in resolved is also the index in list.files.
        for (std::size_t k = 0; k < resolved.size(); ++k) {
            if (resolved[k] != key) continue;
            plan.problem = "`" + list.files[k].path + "` and `" + list.files[i].path +
                           "` would both be written to `" + target + "`";
            plan.help =
                "give the directory that holds both, so that the output keeps their folders";
            return plan;
        }
        resolved.push_back(std::move(key));
    }
    return plan;
}

// On failure the text field holds the reason instead of the contents.
FileText read_file(const std::string& path) {
    const bool standard_input = path == "-";
    std::FILE* f = standard_input ? stdin : std::fopen(path.c_str(), "rb");
    if (!f) return {false, std::strerror(errno)};
    std::string text;
    char buf[1 << 16];
    std::size_t n;
    // Cleared so that a value left by an earlier call can't be given as the reason; EIO stands in
    // when the read sets none.
    errno = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    // A directory opens but does not read: the reason is "Is a directory".
    const int error = std::ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    // The error was saved above because fclose may change errno. Standard input is left open, as
    // it wasn't opened here.
    if (!standard_input) std::fclose(f);
    if (error != 0) return {false, std::strerror(error)};
    return {true, std::move(text)};
}

// Returns an empty string on success, otherwise the reason. An existing file is emptied on
// opening, so a failed write does not leave the old contents.
std::string write_file(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (ec) return ec.message();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return std::strerror(errno);
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    int error = ok ? 0 : (errno != 0 ? errno : EIO);
    // Closing reports what the flush could not (a full disk on some file systems).
    if (std::fclose(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error != 0 ? std::strerror(error) : "";
}

}  // namespace tarvo::cli
