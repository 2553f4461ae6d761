/*
 * Expands the attribute macros in one source file and collects diagnostics, routes, route
 * attributes and a layout of output pieces. expand_file lexes the text, checks that it parses and
 * learns its modules, then gives the tokens to Expander::items, which cuts them into items. An
 * item whose attribute resolves goes to invoke, which calls the library and sends the output back
 * through items one level deeper; an inline module has its body sent through items under its own
 * module id. The module tree and the scope state are shared by all these calls, so learning comes
 * first and items are taken in source order.
 */
#include "expand/expander.hpp"

#include <algorithm>

#include "expand/error_diagnostics.hpp"
#include "expand/module_tree.hpp"
#include "expand/outline.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/syntax/file.hpp"
#include "tarvo/syntax/lexer.hpp"

namespace tarvo::cli {
namespace {

using syntax::Span;

// The compiler's default recursion limit for macro expansion.
constexpr unsigned kRecursionLimit = 128;

// A route attribute that `scope` rewrites and the library expands: one
// lone name.
bool is_scoped_route_attribute(const Attribute& a) {
    if (a.path.leading_colon || a.path.segments.size() != 1) return false;
    const std::string& name = a.path.segments[0];
    return codegen::is_scoped_route_name(name) && codegen::find_entry(name);
}

// Serves one file: it keeps references to the map and the result, which must outlive it, and its
// module state builds up as items are visited.
class Expander {
public:
    Expander(syntax::SourceMap& map, FileExpansion& out) : map_(map), out_(out) {}

    // Must run before items, which resolves attributes against the modules recorded here.
    Result<Unit, syntax::Error> learn(const TokenStream& stream) {
        return learn_modules(modules_, stream);
    }

    // Expands the items of `stream`. With `layout`, the stream is text of
    // the file as written, and every item also leaves a piece there: its
    // source range when expansion left it alone, its printed tokens otherwise.
    TokenStream items(TokenStream stream, ModuleId module, unsigned depth,
                      std::vector<OutputPiece>* layout = nullptr, unsigned indent = 0) {
        auto outlined = outline(stream);
        if (!outlined) return stream;  // output that is no items is left for the compiler
        TokenStream out;
        // Each item holds positions in `stream` found by outline, so the stream must keep its
        // token positions until the loop ends.
        for (const auto& item : outlined.value())
            out.append(this->item(stream, item, module, depth, layout, indent));
        return out;
    }

private:
    TokenStream item(TokenStream& stream, const Item& item, ModuleId module, unsigned depth,
                     std::vector<OutputPiece>* layout, unsigned indent) {
        for (const auto& attr : item.attrs) {
            if (attr.form == AttrForm::Other) continue;
            // The first attribute that resolves decides the item. Others stay on the item given to
            // the library and are looked at again if its output still carries them.
            if (auto name = modules_.resolve_attribute(module, attr.path)) {
                TokenStream produced = invoke(stream, item, attr, *name, module, depth);
                // invoke passes no layout further down, so a whole expansion, however deeply
                // nested, leaves one piece of printed tokens.
                if (layout) layout->push_back(OutputPiece{std::nullopt, produced, indent});
                return produced;
            }
        }
        // Reached only when no attribute of the item resolved.
        if (item.kind == ItemKind::Function && is_scoped(module)) check_scoped_routes(stream, item, module);
        if (item.kind == ItemKind::Other) note_impl_routes(stream, item, module);
        if (item.kind == ItemKind::Mod && item.body)
            return inline_module(stream, item, module, depth, layout, indent);
        std::optional<Place> where;
        // The range is read while the item's tokens are still in `stream`, before take_item is
        // given them.
        if (layout) where = source_range(stream[item.begin].span(), stream[item.end - 1].span());
        TokenStream same = take_item(stream, item);
        // A piece carries either a source range or tokens: with a range the stream stays empty,
        // without one the tokens stand in for it.
        if (layout) layout->push_back(OutputPiece{where, where ? TokenStream{} : same, indent});
        return same;
    }

    TokenStream inline_module(TokenStream& stream, const Item& item, ModuleId module,
                              unsigned depth, std::vector<OutputPiece>* layout, unsigned indent) {
        // Returns the module with its body expanded. With a layout, `mod a { fn f() {} }` leaves
        // three pieces when `f` is untouched: the head up to the opening brace, the function one
        // indent deeper, and the closing brace.
        ModuleId child;
        if (auto known = modules_.find_child(module, item.name)) {
            child = *known;
        } else {  // a module that an expansion made
            // The first learning pass saw only the file's own text, so this body has to be learned
            // before its attributes can be resolved.
            child = modules_.child(module, item.name);
            (void)learn_modules(modules_, stream[*item.body].group()->stream, child);
        }
        // The first inline module met in the output of `scope` is taken as the one it returned.
        // Clearing the flag keeps modules nested inside from being listed as scopes too.
        if (scope_output_) {
            scoped_.push_back(child);
            out_.scopes.push_back({modules_.path(child), place(scope_call_site_)});
            scope_output_ = false;
        }
        TokenStream out = take_item(stream, item);
        // `item.body` counts from the start of `stream` but `out` starts at `item.begin`: body 9
        // with begin 5 is `out[4]`.
        auto& group = *out[*item.body - item.begin].group();
        std::optional<Place> head, close;
        if (layout) {
            head = source_range(out[0].span(), group.span_open);
            close = source_range(group.span_close, group.span_close);
        }
        // Both edges must lie in the file for the body to get pieces of its own. Otherwise it is
        // expanded without a layout and the whole module becomes one printed piece, added after
        // the expansion so that it holds the new body.
        if (layout && head && close) {
            layout->push_back(OutputPiece{head, {}, indent});
            group.stream = items(std::move(group.stream), child, depth, layout, indent + 1);
            layout->push_back(OutputPiece{close, {}, indent});
        } else {
            group.stream = items(std::move(group.stream), child, depth);
            if (layout) layout->push_back(OutputPiece{std::nullopt, out, indent});
        }
        return out;
    }

    // Covers the text from the start of `first` to the end of `last`: 10..12 and 40..41 give
    // 10..41. Nothing comes back when either span has no range, the files differ or the ends are
    // reversed, and callers then fall back to tokens.
    std::optional<Place> source_range(Span first, Span last) const {
        auto a = map_.range(first);
        auto b = map_.range(last);
        if (!a || !b || !(a->file == b->file) || b->end < a->begin) return std::nullopt;
        return Place{a->file, a->begin, b->end};
    }

    Span call_site_of(const TokenStream& stream, const Attribute& attr) {
        return map_.join(stream[attr.index].span(), attribute_group(stream, attr).span_close);
    }

    TokenStream invoke(TokenStream& stream, const Item& item, const Attribute& attr,
                       const std::string& name, ModuleId module, unsigned depth) {
        // The library receives the attribute's arguments and the item without that attribute. When
        // it panics, the item is replaced by nothing.
        const Span call_site = call_site_of(stream, attr);
        if (attr.form == AttrForm::NameValue) {
            error_at(call_site, "key-value macro attributes are not supported");
            // The item goes on without this attribute but at the same depth, so its remaining
            // attributes are still expanded.
            return items(take_item_without(stream, item, attr), module, depth);
        }
        ++out_.expansions;
        TokenStream args = attribute_args(stream, attr);
        TokenStream input = take_item_without(stream, item, attr);

        codegen::Expansion result = codegen::expand(name, std::move(args), std::move(input), call_site);
        if (!result.ok()) {
            Diagnostic d{Level::Error, "custom attribute panicked", place(call_site), {}};
            if (!result.panic_message.empty())
                d.children.push_back({Level::Help, "message: " + result.panic_message, std::nullopt});
            out_.diagnostics.push_back(std::move(d));
            return {};
        }
        TokenStream& produced = *result.tokens;
        // The flag after the path is true only for a lone name: `#[a]`, but not `#[m::a]` or
        // `#[::a]`.
        if (is_route_entry(name))
            out_.route_attributes.push_back({attr.path.text(), !attr.path.leading_colon && attr.path.segments.size() == 1,
                                             name, modules_.path(module), false, place(call_site)});
        for (auto& d : error_diagnostics(map_, result.answer, call_site)) out_.diagnostics.push_back(std::move(d));
        for (const auto& r : result.answer.registrations)
            out_.routes.push_back(Route{registration_record(r), modules_.path(module),
                                        place_of(map_, r.start, r.end, call_site)});
        // The module that `scope` returns holds rewritten route attributes,
        // which the module itself must import to have them expanded.
        // A scope that failed returned its module untouched: its routes are
        // not the ones meant, and the error says so.
        const bool failed_scope = name == "scope" && !result.answer.errors.empty();
        scope_output_ = name == "scope" && !failed_scope;
        scope_call_site_ = call_site;
        // Clears the flag on every way out, also at the recursion limit or when the output held no
        // inline module; a later unrelated module would otherwise be listed as a scope.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{scope_output_};
        // Attributes in the file itself run at depth 0, so the library is still called at depth
        // 127, the 128th level, but that output is returned without further expansion.
        if (depth + 1 >= kRecursionLimit) {
            error_at(call_site, "recursion limit reached while expanding `#[" + attr.path.text() + "]`");
            return produced;
        }
        // The length is taken after this call's own registrations were added. If 3 routes are
        // listed here and a failed scope's body adds 2, the list is cut back to 3; diagnostics
        // from the body stay.
        const std::size_t listed = out_.routes.size();
        TokenStream expanded = items(std::move(produced), module, depth + 1);
        if (failed_scope) out_.routes.resize(listed);
        return expanded;
    }

    void note_impl_routes(const TokenStream& stream, const Item& item, ModuleId module) {
        // Only records what it finds: attributes inside an impl are resolved like others, but the
        // item's tokens are not changed.
        for (const auto& a : impl_attributes(stream, item.head, item.end)) {
            const AttrPath path{a.leading_colon, a.segments};
            auto name = modules_.resolve_attribute(module, path);
            if (!name || !is_route_entry(*name)) continue;
            out_.route_attributes.push_back({path.text(), false, *name, modules_.path(module), true,
                                             place(map_.join(a.first, a.last))});
        }
    }

    bool is_scoped(ModuleId module) const {
        return std::find(scoped_.begin(), scoped_.end(), module) != scoped_.end();
    }

    // A route attribute that the scope rewrote but that the module does not
    // import is not the library's: the compiler will not find it.
    void check_scoped_routes(const TokenStream& stream, const Item& item, ModuleId module) {
        for (const auto& attr : item.attrs) {
            if (!is_scoped_route_attribute(attr)) continue;
            const std::string& name = attr.path.segments[0];
            if (modules_.may_import(module, name)) continue;
            Diagnostic d{Level::Warning,
                         "`#[" + name + "]` is not imported in module `" + modules_.path(module) +
                             "`, so it is not expanded",
                         place(call_site_of(stream, attr)), {}};
            d.children.push_back({Level::Help,
                                  "a module does not see its parent's imports: add `use tarvo_web::" + name +
                                      ";` inside it",
                                  std::nullopt});
            out_.diagnostics.push_back(std::move(d));
        }
    }

    std::optional<Place> place(Span span) const { return place_of(map_, span, span, span); }

    void error_at(Span span, std::string message) {
        out_.diagnostics.push_back(Diagnostic{Level::Error, std::move(message), place(span), {}});
    }

    syntax::SourceMap& map_;
    FileExpansion& out_;
    ModuleTree modules_;
    std::vector<ModuleId> scoped_;  // modules that a scope expansion returned
    bool scope_output_ = false;     // expanding what `scope` returned
    // Read only while `scope_output_` is set, to place the scope's entry.
    Span scope_call_site_;
};

Diagnostic lex_failure(syntax::SourceMap& map, syntax::FileId file, const syntax::LexError& e) {
    // Offsets are clamped to the text: in a file of 10 bytes, an error at 5 marks 5..6, and one at
    // 10 or beyond marks the empty range 10..10.
    const auto size = static_cast<std::uint32_t>(map.text(file).size());
    const std::uint32_t at = std::min(e.offset, size);
    return Diagnostic{Level::Error, e.message, Place{file, at, std::min(at + 1, size)}, {}};
}

}  // namespace

bool FileExpansion::has_errors() const {
    // A file that never reached expansion counts as failed whatever its diagnostics say; warnings
    // alone do not.
    return !read || std::any_of(diagnostics.begin(), diagnostics.end(),
                                [](const Diagnostic& d) { return d.level == Level::Error; });
}

FileExpansion expand_file(syntax::SourceMap& map, syntax::FileId file, Edition edition) {
    FileExpansion out;
    auto lexed = syntax::lex_file(map, file, lex_rules(edition));
    if (!lexed) {
        out.diagnostics.push_back(lex_failure(map, file, lexed.error()));
        return out;
    }
    if (auto async_fns = mark_edition_names(lexed.value(), edition); !async_fns.empty()) {
        for (const auto span : async_fns)
            out.diagnostics.push_back(Diagnostic{Level::Error, "`async fn` is not permitted in Rust 2015",
                                                 place_of(map, span, span, span),
                                                 {{Level::Help, "pass `--edition 2018` or later", std::nullopt}}});
        return out;
    }
    // The file must be items the compiler accepts before anything in it is
    // expanded; errors at the end of the input point just past its text.
    const auto size = static_cast<std::uint32_t>(map.text(file).size());
    const Span end_of_file = map.make_span(file, size, size);
    // The parsed file serves only as a check and is not kept; expansion works on the tokens.
    if (auto parsed = syntax::parse_all<syntax::File>(lexed.value(), end_of_file); !parsed) {
        for (const auto& m : parsed.error().messages())
            out.diagnostics.push_back(
                Diagnostic{Level::Error, m.text, place_of(map, m.start, m.end, end_of_file), {}});
        return out;
    }
    Expander expander(map, out);
    if (auto learned = expander.learn(lexed.value()); !learned) {
        for (const auto& m : learned.error().messages())
            out.diagnostics.push_back(Diagnostic{Level::Error, m.text, place_of(map, m.start, m.end, m.start), {}});
        return out;
    }
    // Set only after the checks above have passed, so an early return never marks the file as
    // read.
    out.read = true;
    out.tokens = expander.items(std::move(lexed).value(), ModuleTree::kRoot, 0, &out.layout);
    return out;
}

}  // namespace tarvo::cli
