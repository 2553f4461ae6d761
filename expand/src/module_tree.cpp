/*
 * Finds which library macro an attribute path names in a given module. learn_modules first fills
 * the tree with child modules and imports; resolve_attribute then starts a lookup in which
 * resolve_name, resolve_path and step call one another until they reach a macro or nothing. One
 * Active passes through the whole lookup, so that it ends on circular imports. A ModuleId is an
 * index into modules_, and modules are added but not removed, so ids stay valid as the tree grows.
 */
#include "module_tree.hpp"

#include <algorithm>

#include "tarvo/codegen/lib.hpp"

namespace tarvo::cli {

bool is_library_macro(std::string_view name) {
    return codegen::find_entry(name) != nullptr;
}

bool is_library_crate(std::string_view name) {
    return codegen::is_library_crate(name);
}

// The root takes index 0, which is kRoot, and is the one module without a parent.
ModuleTree::ModuleTree() {
    modules_.emplace_back();
}

void ModuleTree::add_imports(ModuleId module, const std::vector<syntax::Item>& items) {
    for (const auto& item : items)
        collect_imports(item, modules_[module].imports);
}

std::optional<ModuleId> ModuleTree::find_child(ModuleId parent, std::string_view name) const {
    if (auto it = modules_[parent].children.find(name); it != modules_[parent].children.end())
        return it->second;
    return std::nullopt;
}

ModuleId ModuleTree::child(ModuleId parent, const std::string& name) {
    if (auto found = find_child(parent, name)) return *found;
    const ModuleId id = modules_.size();
    modules_.push_back(Module{parent, name, {}, {}});
    // The parent is indexed again here because push_back may reallocate modules_ and would leave
    // an earlier reference dangling.
    modules_[parent].children.emplace(name, id);
    return id;
}

bool ModuleTree::may_import(ModuleId module, std::string_view name) const {
    const Imports& imports = modules_[module].imports;
    // A glob makes this true for every name, so true means possible and not resolved.
    if (!imports.globs.empty()) return true;
    return std::any_of(imports.names.begin(), imports.names.end(),
                       [&](const Import& i) { return i.name == name; });
}

std::string ModuleTree::path(ModuleId module) const {
    std::string out;
    // Walks up to the root, putting each name in front: for b inside a, out is "b" and then
    // "a::b".
    for (ModuleId m = module; modules_[m].parent; m = *modules_[m].parent)
        out = modules_[m].name + (out.empty() ? "" : "::" + out);
    return out;
}

std::optional<std::string> ModuleTree::resolve_attribute(ModuleId module,
                                                         const UsePath& path) const {
    Active active;
    Target t;
    if (path.segments.size() == 1 && !path.leading_colon) {
        t = resolve_name(module, path.segments[0], active);
    } else {
        t = resolve_path(module, path, active);
    }
    // A path that ends at a module or a crate names no macro and gives nothing.
    if (t.kind == Target::Kind::Macro) return t.macro;
    return std::nullopt;
}

ModuleTree::Target ModuleTree::resolve_name(ModuleId module, const std::string& name,
                                            Active& active) const {
    std::pair<ModuleId, std::string> key{module, name};
    if (auto it = active.done.find(key); it != active.done.end()) return it->second;
    auto& stack = active.in_progress;
    // Meeting a key still in progress means the imports run in a circle: if modules 1 and 2 each
    // import x from the other, (1, x) asks for (2, x), which asks for (1, x) again and gets
    // Nothing.
    if (std::find(stack.begin(), stack.end(), key) != stack.end()) return {};
    stack.push_back(key);
    const Module& m = modules_[module];
    Target found;
    for (const auto& imp : m.imports.names) {
        if (imp.name == name) {
            found = resolve_path(module, imp.target, active);
            break;
        }
    }
    if (found.kind == Target::Kind::Nothing) {
        if (auto it = m.children.find(name); it != m.children.end())
            found = Target{Target::Kind::Module, it->second, {}};
    }
    // Glob imports come after everything the module names itself.
    for (std::size_t g = 0; found.kind == Target::Kind::Nothing && g < m.imports.globs.size();
         ++g) {
        // A glob of a crate can supply any library macro, so the name itself is checked; a glob of
        // a module asks that module the same question.
        const Target from = resolve_path(module, m.imports.globs[g], active);
        if (from.kind == Target::Kind::Crate && is_library_macro(name))
            found = Target{Target::Kind::Macro, 0, name};
        else if (from.kind == Target::Kind::Module)
            found = resolve_name(from.module, name, active);
    }
    // The key leaves the stack on the one path out after the push, so the stack holds just the
    // lookups still waiting.
    stack.pop_back();
    active.done.emplace(std::move(key), found);
    return found;
}

ModuleTree::Target ModuleTree::resolve_path(ModuleId module, const UsePath& path,
                                            Active& active) const {
    const auto& seg = path.segments;
    if (seg.empty()) return {};
    Target cur;
    if (path.leading_colon) {
        if (is_library_crate(seg[0])) cur.kind = Target::Kind::Crate;
    } else if (seg[0] == "crate") {
        cur = Target{Target::Kind::Module, kRoot, {}};
    } else if (seg[0] == "self") {
        cur = Target{Target::Kind::Module, module, {}};
    } else if (seg[0] == "super") {
        // At the root, super has nowhere to go and cur stays Nothing.
        if (modules_[module].parent)
            cur = Target{Target::Kind::Module, *modules_[module].parent, {}};
    } else {
        cur = resolve_name(module, seg[0], active);
        // The crates are known by name wherever nothing local hides them.
        if (cur.kind == Target::Kind::Nothing && is_library_crate(seg[0]))
            cur.kind = Target::Kind::Crate;
        if (seg.size() == 1) return cur;
    }
    if (seg.size() == 1 && cur.kind == Target::Kind::Crate) return cur;
    // The first segment is resolved already. For a::b::m, step gets b with last false, then m with
    // last true.
    for (std::size_t i = 1; i < seg.size() && cur.kind != Target::Kind::Nothing; ++i)
        cur = step(cur, seg[i], i + 1 == seg.size(), active);
    return cur;
}

const syntax::ItemMod* as_module(const syntax::Item& item) {
    const syntax::ItemMod* m = item.mod();
    return m && !m->unsafety ? m : nullptr;
}

void learn_modules(ModuleTree& tree, const std::vector<syntax::Item>& items, ModuleId module) {
    tree.add_imports(module, items);
    for (const auto& item : items) {
        const syntax::ItemMod* m = as_module(item);
        if (!m) continue;
        // Two bodies of one name (cfg'd variants) share what they import. A
        // module in a file of its own is known by name, its contents not.
        const ModuleId child = tree.child(module, m->ident.text);
        if (m->brace) learn_modules(tree, m->items, child);
    }
}

ModuleTree::Target ModuleTree::step(const Target& from, const std::string& segment, bool last,
                                    Active& active) const {
    switch (from.kind) {
        case Target::Kind::Crate:
            // The crates export the macros at their root and nothing else that
            // an attribute could name.
            if (last && is_library_macro(segment)) return Target{Target::Kind::Macro, 0, segment};
            return {};
        case Target::Kind::Module:
            // Each super climbs one level, so super::super::x starts its search for x two modules
            // up.
            if (segment == "super") {
                const auto parent = modules_[from.module].parent;
                return parent ? Target{Target::Kind::Module, *parent, {}} : Target{};
            }
            if (segment == "self") return from;
            return resolve_name(from.module, segment, active);
        default:
            return {};
    }
}

}  // namespace tarvo::cli
