/*
 * Reads the command lines of `expand` and `routes`, and decides whether to use colour. Each parse
 * function gives read_all a callback for its command's own options; read_all steps one ArgReader
 * through the arguments and tries each as the end of options, a path, a shared option and an own
 * option, in that order. The first problem ends the parse with its message. The reader only moves
 * forward, so an option that takes the next argument as its value hides it from the loop.
 */
#include "expand/options.hpp"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace tarvo::cli {
namespace {

// Walks the arguments: "--name=value", "--name value", "--", and paths.
class ArgReader {
public:
    // Keeps a view, so the arguments must outlive the reader.
    explicit ArgReader(std::span<const std::string> args) : args_(args) {}

    bool done() const { return i_ >= args_.size(); }

    // The next argument; splits "--name=value" into name and value.
    void next() {
        // Call only while done() is false, since the index is not checked.
        current_ = args_[i_++];
        inline_value_.reset();
        if (!only_paths_ && current_.starts_with("--")) {
            // The first '=' splits: `--out=a=b` is `--out` with the value `a=b`. Short options are
            // not split, nor is anything after `--`.
            if (auto eq = current_.find('='); eq != std::string::npos) {
                inline_value_ = current_.substr(eq + 1);
                current_ = current_.substr(0, eq);
            }
        }
    }

    const std::string& name() const { return current_; }
    // A lone `-` counts as a path.
    bool is_option() const { return !only_paths_ && current_.size() > 1 && current_[0] == '-'; }
    // Changes state as well as answering: the first `--` makes everything after it a path, a
    // second `--` included. It must be asked before is_option, which would take `--` for an
    // option.
    bool is_end_of_options() {
        if (only_paths_ || current_ != "--") return false;
        only_paths_ = true;
        return true;
    }

    // The option's value: after '=' or the next argument.
    Result<std::string, std::string> value() {
        // An inline value wins even when empty, as in `--out=`. Otherwise the next argument is
        // used whatever it looks like: `--out --json` makes `--json` the value.
        if (inline_value_) return *inline_value_;
        if (done()) return err("option `" + current_ + "` needs a value");
        return args_[i_++];
    }

    bool has_inline_value() const { return inline_value_.has_value(); }

private:
    std::span<const std::string> args_;
    std::size_t i_ = 0;
    std::string current_;
    std::optional<std::string> inline_value_;
    bool only_paths_ = false;
};

// Reads one of the options that both commands take. Nothing when the
// option is not one of them.
std::optional<Result<Unit, std::string>> read_common(ArgReader& r, CommonOptions& o) {
    const std::string& n = r.name();
    if (n == "-h" || n == "--help") {
        o.help = true;
        return Result<Unit, std::string>(Unit{});
    }
    if (n == "--error-format") {
        auto v = r.value();
        if (!v) return Result<Unit, std::string>(std::move(v).take_err());
        if (v.value() == "human") o.error_format = ErrorFormat::Human;
        else if (v.value() == "json") o.error_format = ErrorFormat::Json;
        else return Result<Unit, std::string>(err("unknown error format `" + v.value() + "` (expected human or json)"));
        return Result<Unit, std::string>(Unit{});
    }
    if (n == "--color" || n == "--colour") {
        auto v = r.value();
        if (!v) return Result<Unit, std::string>(std::move(v).take_err());
        if (v.value() == "auto") o.colour = ColourChoice::Auto;
        else if (v.value() == "always") o.colour = ColourChoice::Always;
        else if (v.value() == "never") o.colour = ColourChoice::Never;
        else return Result<Unit, std::string>(err("unknown colour choice `" + v.value() + "` (expected auto, always or never)"));
        return Result<Unit, std::string>(Unit{});
    }
    return std::nullopt;
}

// The loop both commands share; `own` reads a command's own options and
// returns nothing for an option it does not know.
template <typename Own>
Result<Unit, std::string> read_all(std::span<const std::string> args, CommonOptions& common, Own&& own) {
    ArgReader r(args);
    while (!r.done()) {
        r.next();
        if (r.is_end_of_options()) continue;
        if (!r.is_option()) {
            common.paths.push_back(r.name());
            continue;
        }
        // The optional tells whether the option was known, the result inside whether reading it
        // succeeded.
        if (auto c = read_common(r, common)) {
            if (!*c) return std::move(*c).take_err();
            continue;
        }
        if (auto c = own(r)) {
            if (!*c) return std::move(*c).take_err();
            continue;
        }
        return err("unknown option `" + r.name() + "`");
    }
    // Help needs no paths, but it does not stop the loop, so a bad option beside it is still an
    // error.
    if (!common.help && common.paths.empty()) return err(std::string("no input files"));
    return Unit{};
}

Result<Unit, std::string> flag(ArgReader& r, bool& target) {
    // Refuses `--json=no`, which would otherwise switch the flag on.
    if (r.has_inline_value()) return err("option `" + r.name() + "` takes no value");
    target = true;
    return Unit{};
}

}  // namespace

Result<ExpandOptions, std::string> parse_expand_options(std::span<const std::string> args) {
    ExpandOptions o;
    auto done = read_all(args, o.common, [&](ArgReader& r) -> std::optional<Result<Unit, std::string>> {
        if (r.name() == "--rustfmt") return flag(r, o.rustfmt);
        if (r.name() == "--out" || r.name() == "-o") {
            auto v = r.value();
            if (!v) return Result<Unit, std::string>(std::move(v).take_err());
            o.out_dir = v.value();
            return Result<Unit, std::string>(Unit{});
        }
        return std::nullopt;
    });
    if (!done) return std::move(done).take_err();
    return o;
}

Result<RoutesOptions, std::string> parse_routes_options(std::span<const std::string> args) {
    RoutesOptions o;
    auto done = read_all(args, o.common, [&](ArgReader& r) -> std::optional<Result<Unit, std::string>> {
        if (r.name() == "--json") return flag(r, o.json);
        return std::nullopt;
    });
    if (!done) return std::move(done).take_err();
    return o;
}

bool use_colour(ColourChoice choice) {
    // An explicit choice overrides the environment and the terminal check.
    if (choice != ColourChoice::Auto) return choice == ColourChoice::Always;
    const char* no_colour = std::getenv("NO_COLOR");
    // An empty NO_COLOR counts as unset.
    if (no_colour && *no_colour) return false;
    const char* term = std::getenv("TERM");
    if (term && std::string_view(term) == "dumb") return false;
    return isatty(STDERR_FILENO) == 1;
}

}  // namespace tarvo::cli
