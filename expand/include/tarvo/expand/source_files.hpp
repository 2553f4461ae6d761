// Finding and reading the Rust files that a command is given.
#pragma once

#include <string>
#include <vector>

namespace tarvo::cli {

struct SourceFile {
    std::string path;           // as it is opened (the argument, or below a directory argument)
    std::string relative_name;  // the name under an output directory
};

struct PathProblem {
    std::string path;
    std::string reason;
};

struct FileList {
    std::vector<SourceFile> files;
    std::vector<PathProblem> problems;  // paths that do not exist or cannot be listed
};

// Files as given; directories searched recursively for `.rs` files, each
// directory's files in sorted order. A file given by name is taken whatever
// its extension; "-" stands for standard input.
FileList collect_sources(const std::vector<std::string>& paths);

// The whole file, or the reason it could not be read.
struct FileText {
    bool ok = false;
    std::string text;  // the contents, or the reason
};
FileText read_file(const std::string& path);

// Where `--out DIR` writes each file of `list` (`targets`, in list order),
// or why it must not: an output that is an input (the same file, however
// named: compared by device and inode), or two inputs that would be written
// to one output. Checked before anything is written, so that no file is lost.
struct OutputPlan {
    std::vector<std::string> targets;
    std::string problem;  // "" when the plan is safe
    std::string help;
};
OutputPlan plan_outputs(const FileList& list, const std::string& out_dir);

// Writes `text` to `path`, making its directories; the reason on failure, or "".
std::string write_file(const std::string& path, const std::string& text);

}  // namespace tarvo::cli
