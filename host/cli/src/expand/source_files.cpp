/*
 * Finds the Rust sources named on a command line, and reads and writes whole files.
 * collect_sources turns each argument into entries of a FileList, pairing the path to open with a
 * relative name, and puts what it cannot use into problems, so one bad path does not stop the
 * others. read_file and write_file report failures as text instead of throwing.
 */
#include "expand/source_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace tarvo::cli {
namespace fs = std::filesystem;
namespace {

// The name of a file given directly, below an output directory: its path when
// that stays inside (relative, no ".."), otherwise just its file name.
std::string own_relative_name(const fs::path& given) {
    // Normalizing first lets `a/../b.rs` count as inside, named `b.rs`, while `../b.rs` keeps its
    // `..` and is cut to the file name.
    fs::path p = given.lexically_normal();
    bool inside = p.is_relative() && !p.empty();
    for (const auto& part : p)
        if (part == "..") inside = false;
    return inside ? p.generic_string() : p.filename().generic_string();
}

// Directory symlinks are not followed, as that option is not set. Files found before an error in
// the walk are still listed, next to the problem.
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
        // The type check has its own error code, so one file whose type cannot be read is passed
        // over without ending the walk.
        std::error_code type_ec;
        if (it->path().extension() == ".rs" && it->is_regular_file(type_ec)) found.push_back(it->path());
    }
    if (ec) out.problems.push_back({root.string(), ec.message()});
    // Sorting whole relative paths puts each directory's files together, in order.
    std::sort(found.begin(), found.end());
    for (const auto& p : found)
        out.files.push_back({p.string(), p.lexically_relative(root).generic_string()});
}

}  // namespace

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

// The text of the result is the content when ok is true and the error message when it is false.
FileText read_file(const std::string& path) {
    if (path == "-") {
        std::ostringstream buf;
        buf << std::cin.rdbuf();
        return {true, std::move(buf).str()};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return {false, std::strerror(errno)};
    std::ostringstream buf;
    // An empty file sets the fail bit of buf, not of in, so it still counts as read, with empty
    // text.
    buf << in.rdbuf();
    if (in.bad()) return {false, "read error"};
    return {true, std::move(buf).str()};
}

// Returns an empty string on success, otherwise the error message. Missing parent directories are
// created and an existing file is replaced.
std::string write_file(const std::string& path, const std::string& text) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (ec) return ec.message();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return std::strerror(errno);
    out << text;
    // Flushing before the check makes a failure to write buffered text show up here; the
    // destructor would drop it.
    out.flush();
    if (!out) return "write error";
    return "";
}

}  // namespace tarvo::cli
