// What `expand` and `routes` share: reading every input, expanding it,
// reporting diagnostics on standard error as they come, and the exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tarvo/expand/diagnostic.hpp"
#include "tarvo/expand/expander.hpp"
#include "tarvo/expand/options.hpp"
#include "tarvo/expand/source_files.hpp"
#include "tarvo/tokens/source_map.hpp"

namespace tarvo::cli {

class Session {
  public:
    explicit Session(const CommonOptions& options);

    syntax::SourceMap& map() { return map_; }

    // Prints one diagnostic on standard error in the chosen format.
    void report(const Diagnostic& d);
    // A failure with no source place: unreadable files, unwritable outputs,
    // outputs that would overwrite inputs. Makes the exit status 2.
    void report_io(const std::string& message, const std::string& help = "");

    // The files of `paths`; paths that do not exist or cannot be listed are
    // reported.
    FileList collect(const std::vector<std::string>& paths);

    // Expands every file in order and hands each file that was read to
    // `each` (also those that did not lex or parse, with `read` false).
    void expand_all(const FileList& list,
                    const std::function<void(const SourceFile&, FileExpansion&)>& each);

    // 2 after an unreadable input or output, else 1 after any error, else 0.
    int exit_status() const;

  private:
    CommonOptions options_;
    bool colour_;
    syntax::SourceMap map_;
    bool io_failed_ = false;
    bool errors_ = false;
};

}  // namespace tarvo::cli
