#include "tarvo/expand/expander.hpp"

#include <algorithm>

#include "error_diagnostics.hpp"
#include "items.hpp"
#include "module_tree.hpp"
#include "tarvo/codegen/lib.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/syntax/file.hpp"

namespace tarvo::cli {
namespace {

using syntax::Span;

// The compiler's default recursion limit for macro expansion.
constexpr unsigned kRecursionLimit = 128;

// A route attribute that `scope` rewrites and the library expands: one
// lone name.
bool is_scoped_route_attribute(const UsePath& path) {
    if (path.leading_colon || path.segments.size() != 1) return false;
    const std::string& name = path.segments[0];
    return codegen::is_scoped_route_name(name) && codegen::find_entry(name);
}

bool is_function(const syntax::Item& item) {
    return item.fn() || (item.other() && item.other()->kind == syntax::ItemKind::FnDecl);
}

// An outer attribute is the first pair of trees of its item after those
// before it: `#` and the bracket group.
std::size_t attribute_tree(const syntax::Item& item, std::size_t outer_index) {
    return item.range.begin + 2 * outer_index;
}

// Tokens with the places where each of their items ends.
struct Expanded {
    TokenStream tokens;
    std::vector<std::size_t> ends;  // none: the tokens are no items

    void append(Expanded&& other) {
        const std::size_t base = tokens.size();
        for (auto e : other.ends)
            ends.push_back(base + e);
        tokens.append(std::move(other.tokens));
    }
};

// Where the items of tokens that the expander did not read end.
std::vector<std::size_t> item_ends(const TokenStream& tokens) {
    std::vector<std::size_t> ends;
    if (auto items = read_items(tokens)) {
        std::size_t at = 0;
        for (const auto& item : *items) {
            for (; at + 3 <= item.range.begin; at += 3)
                ends.push_back(at + 3);
            ends.push_back(at = item.range.end);
        }
        for (; at + 3 <= tokens.size(); at += 3)
            ends.push_back(at + 3);
    }
    return ends;
}

// One piece of the layout for each item of expanded tokens.
void push_pieces(std::vector<OutputPiece>& layout, const Expanded& e, unsigned indent,
                 std::optional<Place> replaces = std::nullopt) {
    if (e.ends.empty()) {
        layout.push_back(OutputPiece{std::nullopt, e.tokens, indent, false, replaces});
        return;
    }
    std::size_t at = 0;
    for (const std::size_t end : e.ends) {
        layout.push_back(OutputPiece{std::nullopt, copy_trees(e.tokens, at, end), indent, at != 0,
                                     at == 0 ? replaces : std::nullopt});
        at = end;
    }
}

class Expander {
  public:
    Expander(syntax::SourceMap& map, FileExpansion& out) : map_(map), out_(out) {}

    void learn(const std::vector<syntax::Item>& items) { learn_modules(modules_, items); }

    // Expands `parsed`, the items of `stream`. With `layout`, the stream is
    // text of the file as written, and every item also leaves a piece there:
    // its source range when expansion left it alone, its printed tokens
    // otherwise. Trees between the items (inner attributes) stay as they are.
    Expanded items(TokenStream stream, std::vector<syntax::Item> parsed, ModuleId module,
                   unsigned depth, std::vector<OutputPiece>* layout = nullptr,
                   unsigned indent = 0) {
        if (!ranges_fit(parsed, stream.size())) return {std::move(stream), {}};
        Expanded out;
        std::size_t at = 0;
        for (auto& slot : parsed) {
            // Taken out of the list, so that its copies of the tokens go as
            // soon as the item is done.
            syntax::Item item = std::move(slot);
            if (item.range.begin > at)
                out.append(same(stream, at, item.range.begin, layout, indent));
            at = item.range.end;
            out.append(this->item(stream, std::move(item), module, depth, layout, indent));
        }
        if (at < stream.size()) out.append(same(stream, at, stream.size(), layout, indent));
        return out;
    }

    // Expands what an attribute produced: output that is no items is left
    // for the compiler.
    Expanded produced(TokenStream stream, ModuleId module, unsigned depth) {
        auto parsed = read_items(stream);
        if (!parsed) return {std::move(stream), {}};
        return items(std::move(stream), std::move(*parsed), module, depth);
    }

  private:
    Expanded item(TokenStream& stream, syntax::Item item, ModuleId module, unsigned depth,
                  std::vector<OutputPiece>* layout, unsigned indent) {
        const auto& attrs = item.attrs();
        // The outer attributes come first in the list, the inner ones of a
        // body after them.
        for (std::size_t k = 0; k < attrs.size() && attrs[k].style() == syntax::AttrStyle::Outer;
             ++k) {
            if (auto name = modules_.resolve_attribute(module, use_path(attrs[k].path()))) {
                std::optional<Place> written;
                if (layout) written = trees_range(stream, item.range.begin, item.range.end);
                Expanded produced = invoke(stream, item, k, *name, module, depth);
                if (layout) push_pieces(*layout, produced, indent, written);
                return produced;
            }
        }
        if (is_function(item) && is_scoped(module)) check_scoped_routes(item, module);
        if (item.impl()) note_impl_routes(stream, item, module);
        if (auto* m = item.mod(); m && as_module(item) && m->brace)
            return inline_module(stream, item.range, *m, module, depth, layout, indent);
        return same(stream, item.range.begin, item.range.end, layout, indent);
    }

    // Trees that expansion leaves alone: an item, or inner attributes
    // (`#`, `!` and the brackets), each an item of the printout.
    Expanded same(TokenStream& stream, std::size_t begin, std::size_t end,
                  std::vector<OutputPiece>* layout, unsigned indent) {
        std::optional<Place> where;
        if (layout) where = trees_range(stream, begin, end);
        Expanded same{take_trees(stream, begin, end), {}};
        if ((end - begin) % 3 == 0 && same.tokens[0].is_punct('#') && same.tokens[1].is_punct('!'))
            for (std::size_t e = 3; e <= same.tokens.size(); e += 3)
                same.ends.push_back(e);
        else
            same.ends.push_back(same.tokens.size());
        if (layout && where)
            layout->push_back(OutputPiece{where, {}, indent, false, std::nullopt});
        else if (layout)
            push_pieces(*layout, same, indent);
        return same;
    }

    Expanded inline_module(TokenStream& stream, syntax::TokenRange range, syntax::ItemMod& mod,
                           ModuleId module, unsigned depth, std::vector<OutputPiece>* layout,
                           unsigned indent) {
        ModuleId child;
        if (auto known = modules_.find_child(module, mod.ident.text)) {
            child = *known;
        } else {  // a module that an expansion made
            child = modules_.child(module, mod.ident.text);
            learn_modules(modules_, mod.items, child);
        }
        if (scope_output_) {
            scoped_.push_back(child);
            out_.scopes.push_back({modules_.path(child), place(scope_call_site_)});
            scope_output_ = false;
        }
        TokenStream out = take_trees(stream, range.begin, range.end);
        // The braces are the module's last tree.
        auto& group = *out[out.size() - 1].group();
        std::optional<Place> head, close;
        if (layout) {
            head = source_range(out[0].span(), group.span_open);
            close = source_range(group.span_close, group.span_close);
        }
        if (layout && head && close) {
            layout->push_back(OutputPiece{head, {}, indent, false, std::nullopt});
            group.stream = items(std::move(group.stream), std::move(mod.items), child, depth,
                                 layout, indent + 1)
                               .tokens;
            layout->push_back(OutputPiece{close, {}, indent, false, std::nullopt});
        } else {
            group.stream =
                items(std::move(group.stream), std::move(mod.items), child, depth).tokens;
            if (layout)
                layout->push_back(OutputPiece{std::nullopt, out, indent, false, std::nullopt});
        }
        const std::size_t size = out.size();
        return {std::move(out), {size}};
    }

    // Where the trees [begin, end) of `stream` stand in the file.
    std::optional<Place> trees_range(const TokenStream& stream, std::size_t begin,
                                     std::size_t end) const {
        if (end <= begin) return std::nullopt;
        return source_range(stream[begin].span(), stream[end - 1].span());
    }

    std::optional<Place> source_range(Span first, Span last) const {
        auto a = map_.range(first);
        auto b = map_.range(last);
        if (!a || !b || !(a->file == b->file) || b->end < a->begin) return std::nullopt;
        return Place{a->file, a->begin, b->end};
    }

    Span call_site_of(const syntax::Attribute& attr) {
        return map_.join(attr.pound.span, attr.bracket.span_close);
    }

    Expanded invoke(TokenStream& stream, const syntax::Item& item, std::size_t attr_index,
                    const std::string& name, ModuleId module, unsigned depth) {
        const syntax::Attribute& attr = item.attrs()[attr_index];
        const Span call_site = call_site_of(attr);
        const std::size_t attr_tree = attribute_tree(item, attr_index);
        if (attr.meta.name_value()) {
            error_at(call_site, "key-value macro attributes are not supported");
            return produced(take_trees(stream, item.range.begin, item.range.end, attr_tree), module,
                            depth);
        }
        ++out_.expansions;
        TokenStream args = attr.meta.list() ? attr.meta.list()->tokens : TokenStream{};
        TokenStream input = take_trees(stream, item.range.begin, item.range.end, attr_tree);

        codegen::Expansion result =
            codegen::expand(name, std::move(args), std::move(input), call_site);
        if (!result.ok()) {
            Diagnostic d{Level::Error, "custom attribute panicked", place(call_site), {}};
            if (!result.panic_message.empty())
                d.children.push_back(
                    {Level::Help, "message: " + result.panic_message, std::nullopt});
            out_.diagnostics.push_back(std::move(d));
            return {};
        }
        TokenStream& produced = *result.tokens;
        if (is_route_entry(name)) {
            const UsePath path = use_path(attr.path());
            out_.route_attributes.push_back({path.text(),
                                             !path.leading_colon && path.segments.size() == 1, name,
                                             modules_.path(module), false, place(call_site)});
        }
        for (auto& d : error_diagnostics(map_, result.answer, call_site))
            out_.diagnostics.push_back(std::move(d));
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
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{scope_output_};
        if (depth + 1 >= kRecursionLimit) {
            error_at(call_site, "recursion limit reached while expanding `#[" +
                                    use_path(attr.path()).text() + "]`");
            std::vector<std::size_t> ends = item_ends(produced);
            return {std::move(produced), std::move(ends)};
        }
        const std::size_t listed = out_.routes.size();
        Expanded expanded = this->produced(std::move(produced), module, depth + 1);
        if (failed_scope) out_.routes.resize(listed);
        return expanded;
    }

    void note_impl_routes(const TokenStream& stream, const syntax::Item& item, ModuleId module) {
        for (const auto& a : impl_attributes(stream, item.range.begin, item.range.end)) {
            const UsePath path{a.leading_colon, a.segments};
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
    void check_scoped_routes(const syntax::Item& item, ModuleId module) {
        for (const auto& attr : item.attrs()) {
            if (attr.style() != syntax::AttrStyle::Outer) break;
            const UsePath path = use_path(attr.path());
            if (!is_scoped_route_attribute(path)) continue;
            const std::string& name = path.segments[0];
            if (modules_.may_import(module, name)) continue;
            Diagnostic d{Level::Warning,
                         "`#[" + name + "]` is not imported in module `" + modules_.path(module) +
                             "`, so it is not expanded",
                         place(call_site_of(attr)),
                         {}};
            d.children.push_back(
                {Level::Help,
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
    Span scope_call_site_;
};

Diagnostic lex_failure(syntax::SourceMap& map, syntax::FileId file, const syntax::LexError& e) {
    const auto size = static_cast<std::uint32_t>(map.text(file).size());
    const std::uint32_t at = std::min(e.offset, size);
    return Diagnostic{Level::Error, e.message, Place{file, at, std::min(at + 1, size)}, {}};
}

}  // namespace

bool FileExpansion::has_errors() const {
    return !read || std::any_of(diagnostics.begin(), diagnostics.end(),
                                [](const Diagnostic& d) { return d.level == Level::Error; });
}

namespace {

// The whole file at once: lexed, checked, parsed and expanded as one
// stream. The way a small file is read, and a file that does not lex or
// parse, for its diagnostics.
FileExpansion expand_whole(syntax::SourceMap& map, syntax::FileId file, Edition edition) {
    FileExpansion out;
    out.file = file;
    auto lexed = syntax::lex_file(map, file, lex_rules(edition));
    if (!lexed) {
        out.diagnostics.push_back(lex_failure(map, file, lexed.error()));
        return out;
    }
    if (auto async_fns = mark_edition_names(lexed.value(), edition); !async_fns.empty()) {
        for (const auto span : async_fns)
            out.diagnostics.push_back(
                Diagnostic{Level::Error,
                           "`async fn` is not permitted in Rust 2015",
                           place_of(map, span, span, span),
                           {{Level::Help, "pass `--edition 2018` or later", std::nullopt}}});
        return out;
    }
    // The file must be items the compiler accepts before anything in it is
    // expanded; errors at the end of the input point just past its text.
    const auto size = static_cast<std::uint32_t>(map.text(file).size());
    const Span end_of_file = map.make_span(file, size, size);
    auto parsed = syntax::parse_all<syntax::File>(lexed.value(), end_of_file);
    if (!parsed) {
        for (const auto& m : parsed.error().messages())
            out.diagnostics.push_back(
                Diagnostic{Level::Error, m.text, place_of(map, m.start, m.end, end_of_file), {}});
        return out;
    }
    std::vector<syntax::Item> items = std::move(parsed.value().items);
    Expander expander(map, out);
    expander.learn(items);
    out.read = true;
    out.tokens =
        expander
            .items(std::move(lexed).value(), std::move(items), ModuleTree::kRoot, 0, &out.layout)
            .tokens;
    return out;
}

// The items of `trees`, the trees of whole items of a file, strictly: the
// inner attributes of the file come before the first item.
Result<std::vector<syntax::Item>, syntax::Error> parse_run(const TokenStream& trees,
                                                           bool file_start, Span end = Span{}) {
    return syntax::parse_all_with(
        trees, syntax::Span{},
        [file_start](syntax::ParseStream& in) -> Result<std::vector<syntax::Item>, syntax::Error> {
            if (file_start) {
                TARVO_TRY(std::vector<syntax::Attribute> inner, syntax::Attribute::parse_inner(in));
                (void)inner;
            }
            return syntax::parse_items(in);
        },
        end);
}

std::optional<std::vector<syntax::Item>> parse_chunk(const TokenStream& trees, bool file_start) {
    auto items = parse_run(trees, file_start);
    if (!items) return std::nullopt;
    return std::move(items).value();
}

// The end of what the first reading gathered, as parse errors place it.
constexpr Span kEndOfRun{0xFFFFFFFF};

struct FileOutline {
    bool ok = false;
    std::vector<std::size_t> runs;  // trees in each run, in order
};

// The first look at a file, without spans: does it lex, has it no `async fn`
// that its edition lacks, do its items parse, and where do runs of whole
// items end (in top-level trees), so that the second reading can take the
// file a few items at a time. The imports and modules of every item are
// learnt on the way, as the expander needs them all before it expands any.
//
// Trees are grouped at each `;` or brace group at the top level, where an
// item may end: when what was gathered parses as items, and the next tree is
// no `;` (which the item before could still take, as `m! {};`), it is a run.
// An item that goes on past a brace (`const X: S = S {};`) fails at the end
// of what was gathered and is tried again at the next place; text that fails
// before its end is tried again only once twice as many trees are there, so
// that a file that does not parse costs no more than linear time.
FileOutline outline(syntax::SourceMap& map, syntax::FileId file, Edition edition,
                    const std::function<void(const std::vector<syntax::Item>&)>& learn) {
    FileOutline out;
    syntax::FileLexer lexer(map, file, lex_rules(edition), /*spans=*/false);
    EditionNames names(edition);
    TokenStream trees;
    std::size_t retry_at = 0;
    std::optional<std::vector<syntax::Item>> ready;  // the items of all but the last tree
    auto commit = [&](std::size_t count) {
        learn(*ready);
        out.runs.push_back(count);
        ready.reset();
        retry_at = 0;
    };
    for (;;) {
        const std::size_t before = trees.size();
        if (!lexer.next(trees)) break;
        names.mark(trees, before);
        if (!names.async_fns.empty()) {
            trees.trees().clear();
            continue;
        }
        const syntax::TokenTree& last = trees[trees.size() - 1];
        const bool semi = last.is_punct(';');
        const bool may_end = semi || last.is_group(syntax::Delimiter::Brace);
        if (ready && !semi) {
            TokenStream next;
            next.trees().reserve(trees.size() - before);
            for (std::size_t i = before; i < trees.size(); ++i)
                next.push(std::move(trees[i]));
            commit(before);
            trees = std::move(next);
        } else {
            ready.reset();
        }
        if (!may_end) continue;
        if (trees.size() < retry_at) continue;
        auto items = parse_run(trees, out.runs.empty(), kEndOfRun);
        if (items) {
            ready = std::move(items).value();
        } else if (items.error().span() != kEndOfRun) {
            // Not an item that more trees complete (those fail at the end):
            // wait for twice as many before the next try.
            retry_at = 2 * trees.size();
        }
    }
    if (lexer.error() || !names.async_fns.empty()) return out;
    if (!trees.is_empty()) {
        if (!ready) ready = parse_chunk(trees, out.runs.empty());
        if (!ready) return out;
        commit(trees.size());
    } else if (out.runs.empty()) {
        out.runs.push_back(0);  // an empty file
    }
    out.ok = true;
    return out;
}

}  // namespace

FileExpansion expand_file(syntax::SourceMap& map, syntax::FileId file, Edition edition,
                          const std::function<void(FileExpansion&)>& flush,
                          std::size_t whole_file_bytes) {
    // A small file costs little memory read at once, and one reading is
    // quicker than two.
    if (map.text(file).size() <= whole_file_bytes) {
        FileExpansion out = expand_whole(map, file, edition);
        if (out.read && flush) {
            flush(out);
            out.tokens = TokenStream{};
            out.layout.clear();
        }
        return out;
    }
    FileExpansion out;
    out.file = file;
    Expander expander(map, out);
    const FileOutline plan = outline(
        map, file, edition, [&](const std::vector<syntax::Item>& items) { expander.learn(items); });
    if (!plan.ok) return expand_whole(map, file, edition);
    out.read = true;
    syntax::FileLexer lexer(map, file, lex_rules(edition));
    EditionNames names(edition);
    for (std::size_t run = 0; run < plan.runs.size(); ++run) {
        const std::uint32_t spans = map.span_count();
        TokenStream trees;
        while (trees.size() < plan.runs[run] && lexer.next(trees)) {
        }
        names.mark(trees, 0);
        auto items = parse_chunk(trees, run == 0);
        // The first reading parsed the same trees.
        if (!items || trees.size() != plan.runs[run]) {
            out.read = false;
            out.diagnostics.push_back(
                Diagnostic{Level::Error,
                           "internal error: the file read differently the second time",
                           std::nullopt,
                           {}});
            return out;
        }
        std::vector<OutputPiece> layout;
        Expanded expanded =
            expander.items(std::move(trees), std::move(*items), ModuleTree::kRoot, 0, &layout);
        if (flush) {
            out.tokens = std::move(expanded.tokens);
            out.layout = std::move(layout);
            flush(out);
            out.tokens = TokenStream{};
            out.layout.clear();
            // Nothing keeps a span of these items: places are byte ranges.
            map.release_spans(spans);
        } else {
            out.tokens.append(std::move(expanded.tokens));
            out.layout.insert(out.layout.end(), std::make_move_iterator(layout.begin()),
                              std::make_move_iterator(layout.end()));
        }
    }
    return out;
}

}  // namespace tarvo::cli
