// The modules of one file and the names each one imports, and the question
// the expander asks of them: does this attribute path name one of the
// library's macros here?
//
// The rules are Rust's, for the part that attributes need. A module sees
// its own imports and the modules declared in it, then what its glob
// imports bring in; it does not inherit its parent's imports (a child sees
// them through `use super::*`). The crates `tarvo_web` and
// `tarvo_web_codegen` are known by name everywhere unless a local name
// hides them. A bare name that nothing imports is never the library's:
// `#[test]` is then the standard library's test attribute.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "use_tree.hpp"

namespace tarvo::cli {

// One of the library's fourteen attribute names.
bool is_library_macro(std::string_view name);
// `tarvo_web` or `tarvo_web_codegen`.
bool is_library_crate(std::string_view name);

using ModuleId = std::size_t;

class ModuleTree {
  public:
    ModuleTree();

    static constexpr ModuleId kRoot = 0;

    // The module's imports come from the `use` and `extern crate` items of
    // `items`.
    void add_imports(ModuleId module, const std::vector<syntax::Item>& items);

    // The inline module `name` declared in `parent`, if it is known.
    std::optional<ModuleId> find_child(ModuleId parent, std::string_view name) const;
    // The inline module `name` declared in `parent`, made when it is new.
    ModuleId child(ModuleId parent, const std::string& name);

    // Whether the module could bring `name` in from anywhere: an import of
    // that name, or a glob import.
    bool may_import(ModuleId module, std::string_view name) const;

    // "a::b" for the module b inside a; "" for the root.
    std::string path(ModuleId module) const;

    // The library macro that `path` names in `module`, or nothing.
    std::optional<std::string> resolve_attribute(ModuleId module, const UsePath& path) const;

  private:
    struct Module {
        std::optional<ModuleId> parent;
        std::string name;
        std::map<std::string, ModuleId, std::less<>> children;
        Imports imports;
    };

    struct Target {
        enum class Kind { Nothing, Crate, Module, Macro } kind = Kind::Nothing;
        ModuleId module = 0;
        std::string macro;
    };

    // One question's lookups: those in progress, so that imports that name
    // each other end, and those done, so that glob imports naming each
    // other's modules are not walked again and again.
    struct Active {
        std::vector<std::pair<ModuleId, std::string>> in_progress;
        std::map<std::pair<ModuleId, std::string>, Target> done;
    };

    Target resolve_name(ModuleId module, const std::string& name, Active& active) const;
    Target resolve_path(ModuleId module, const UsePath& path, Active& active) const;
    Target step(const Target& from, const std::string& segment, bool last, Active& active) const;

    std::vector<Module> modules_;
};

// Learns the modules and imports of a whole file (or of a module body, for
// `module`) before anything is expanded, so that a module's `use super::*`
// sees names declared after it.
void learn_modules(ModuleTree& tree, const std::vector<syntax::Item>& items,
                   ModuleId module = ModuleTree::kRoot);

// The inline module or module declaration that the expander treats as one:
// `mod name { ... }` and `mod name;` (not the unstable `unsafe mod`).
const syntax::ItemMod* as_module(const syntax::Item& item);

}  // namespace tarvo::cli
