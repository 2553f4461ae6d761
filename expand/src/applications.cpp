/*
 * Groups input files into applications by following the `mod` declarations between them.
 * declared_modules lists the modules that a file's tokens declare with `;`. application_roots
 * takes those lists in the order of the paths, turns each name into the file paths it may stand
 * for, and makes the declaring file the parent of a matching input. Climbing the parents then
 * gives every file the index of its root, so files with equal numbers form one application.
 */
#include "tarvo/expand/applications.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace tarvo::cli {
namespace {

namespace fs = std::filesystem;

void collect_modules(const syntax::TokenStream& s, const std::string& prefix,
                     std::vector<std::string>& out) {
    // An inline module adds no name itself but extends the prefix: `mod a { mod b; }` yields
    // "a/b", which module_candidates joins to a directory as it stands.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (!s[i].is_ident("mod") || !s[i + 1].ident()) continue;
        const std::string name = prefix + s[i + 1].ident()->text;
        if (i + 2 >= s.size()) continue;
        if (s[i + 2].is_punct(';'))
            out.push_back(name);
        else if (s[i + 2].is_group(syntax::Delimiter::Brace))
            collect_modules(s[i + 2].group()->stream, name + "/", out);
    }
}

std::string normal(const std::string& path) {
    // Works on the text alone: "./src/a.rs" and "src/a.rs" become equal, but symbolic links are
    // not resolved.
    return fs::path(path).lexically_normal().generic_string();
}

// A crate root by the place Cargo gives it.
bool is_crate_root(const fs::path& p) {
    const fs::path dir = p.parent_path();
    const std::string file = p.filename().generic_string();
    if (dir.filename() == "src" && (file == "main.rs" || file == "lib.rs")) return true;
    // This accepts src/bin/tool.rs; the last line accepts src/bin/tool/main.rs.
    if (dir.filename() == "bin" && dir.parent_path().filename() == "src")
        return p.extension() == ".rs";
    const fs::path up = dir.parent_path();
    return file == "main.rs" && up.filename() == "bin" && up.parent_path().filename() == "src";
}

// The files that `mod m;` in the file at `p` may stand for, the likelier first.
std::vector<std::string> module_candidates(const fs::path& p, const std::string& m) {
    const std::string file = p.filename().generic_string();
    std::vector<fs::path> bases;
    if (file == "main.rs" || file == "lib.rs" || file == "mod.rs") {
        bases.push_back(p.parent_path());
    } else {
        // For src/x.rs and module "y" the candidates are src/x/y.rs, src/x/y/mod.rs, src/y.rs and
        // src/y/mod.rs.
        bases.push_back(p.parent_path() / p.stem());
        bases.push_back(p.parent_path());  // a file that is a crate root itself
    }
    std::vector<std::string> out;
    for (const auto& base : bases) {
        out.push_back(normal((base / (m + ".rs")).generic_string()));
        out.push_back(normal((base / m / "mod.rs").generic_string()));
    }
    return out;
}

}  // namespace

std::vector<std::string> declared_modules(const syntax::TokenStream& file) {
    std::vector<std::string> out;
    collect_modules(file, "", out);
    return out;
}

std::vector<std::size_t> application_roots(const std::vector<std::string>& paths,
                                           const std::vector<std::vector<std::string>>& modules) {
    const std::size_t n = paths.size();
    std::vector<std::string> names;
    // Standard input has no path. Its empty name keeps it from being a parent or a child, so it is
    // its own root.
    for (const auto& p : paths)
        names.push_back(p == "-" ? std::string() : normal(p));
    std::vector<std::optional<std::size_t>> parent(n);
    for (std::size_t g = 0; g < n; ++g) {
        if (names[g].empty() || is_crate_root(fs::path(names[g]))) continue;
        // The first file in input order that declares the module becomes the parent; later ones
        // are not looked at.
        for (std::size_t f = 0; f < n && !parent[g]; ++f) {
            if (f == g || names[f].empty() || f >= modules.size()) continue;
            for (const auto& m : modules[f]) {
                const auto candidates = module_candidates(fs::path(names[f]), m);
                if (std::find(candidates.begin(), candidates.end(), names[g]) != candidates.end()) {
                    parent[g] = f;
                    break;
                }
            }
        }
    }
    std::vector<std::size_t> roots(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = i;
        // A cycle of declarations (a broken tree) ends after n steps.
        for (std::size_t steps = 0; parent[at] && steps < n; ++steps)
            at = *parent[at];
        roots[i] = at;
    }
    return roots;
}

}  // namespace tarvo::cli
