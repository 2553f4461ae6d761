// Which attributes are the library's: imports, aliases, globs, paths, and
// the standard library's `test` left alone.
#include <gtest/gtest.h>

#include "items.hpp"
#include "module_tree.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

using testing::TestSource;

// "path=>macro" (or "path=>-") for every outer attribute of every item of the
// file and of its inline modules, in order; function bodies are not entered.
class Resolutions {
  public:
    explicit Resolutions(const std::string& text) : src_(text) {}

    // Nothing is cleared between calls: out_ and tree_ keep what they hold, so an object is good
    // for one run. The tests make a temporary for each source.
    std::vector<std::string> run() {
        auto tokens = syntax::lex_file(src_.map, src_.file);
        EXPECT_TRUE(tokens.ok());
        auto items = read_items(tokens.value());
        EXPECT_TRUE(items.has_value());
        // EXPECT_TRUE records a failure and goes on, so an empty `items` must be stopped here
        // before it is dereferenced.
        if (!items) return out_;
        // The whole tree has to be learned before the first lookup: an import may lead to a module
        // further down, and walk() needs an id for each inline module it enters.
        learn_modules(tree_, *items);
        walk(*items, ModuleTree::kRoot);
        return out_;
    }

  private:
    void walk(const std::vector<syntax::Item>& items, ModuleId m) {
        for (const auto& item : items) {
            for (const auto& a : item.attrs()) {
                const UsePath path = use_path(a.path());
                if (a.style() != syntax::AttrStyle::Outer ||
                    path.segments == std::vector<std::string>{"doc"})
                    continue;
                // The text of a path leaves out the raw-identifier prefix, so `#[r#get]` appears
                // as `get`.
                out_.push_back(path.text() + "=>" + tree_.resolve_attribute(m, path).value_or("-"));
            }
            // `mod n;` has no braces and so no items to enter. The child id is dereferenced
            // unchecked, which relies on learn_modules() having been given the same items.
            if (const auto* mod = as_module(item); mod && mod->brace)
                walk(mod->items, *tree_.find_child(m, mod->ident.text));
        }
    }

    TestSource src_;
    ModuleTree tree_;
    std::vector<std::string> out_;
};

using Expect = std::vector<std::string>;

TEST(Resolution, ImportsAliasesAndGlobs) {
    struct Case {
        const char* source;
        Expect expected;
    };
    // An alias replaces the name: after `post as p`, `p` is `post` and `post` itself is unknown.
    // `as _` brings in no usable name, a glob does not make `nothing` a macro, and an import in a
    // function body does not reach the items beside the function.
    const Case cases[] = {
        {"use tarvo_web::get; #[get(\"/\")] fn a() {}", {"get=>get"}},
        {"use ::tarvo_web::get; #[get(\"/\")] fn a() {}", {"get=>get"}},
        {"use tarvo_web_codegen::scope; #[scope(\"/a\")] mod m {}", {"scope=>scope"}},
        {"use tarvo_web::{get, post as p}; #[p(\"/\")] fn a() {} #[post(\"/\")] fn b() {}",
         {"p=>post", "post=>-"}},
        {"use tarvo_web::{self as w, HttpResponse}; #[w::route(\"/\")] fn a() {}",
         {"w::route=>route"}},
        {"use tarvo_web as web; #[web::get(\"/\")] fn a() {}", {"web::get=>get"}},
        {"extern crate tarvo_web as tw; #[tw::post(\"/\")] fn a() {}", {"tw::post=>post"}},
        {"use tarvo_web::*; #[test] fn a() {} #[main] fn b() {} #[nothing] fn c() {}",
         {"test=>test", "main=>main", "nothing=>-"}},
        {"use tarvo_web::{prelude::*, get}; #[get(\"/\")] fn a() {}", {"get=>get"}},
        {"use tarvo_web::get; #[r#get(\"/\")] fn a() {}", {"get=>get"}},
        // Not imported, or not the library's.
        {"#[test] fn a() {} #[main] fn b() {} #[get(\"/\")] fn c() {}",
         {"test=>-", "main=>-", "get=>-"}},
        {"use other::get; #[get(\"/\")] fn a() {}", {"get=>-"}},
        {"use tarvo_web::get as _; #[get(\"/\")] fn a() {}", {"get=>-"}},
        {"use tarvo_web::rt::main; #[main] fn a() {}", {"main=>-"}},
        {"fn f() { use tarvo_web::get; } #[get(\"/\")] fn a() {}", {"get=>-"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Resolutions(c.source).run(), c.expected) << c.source;
}

TEST(Resolution, Paths) {
    // A path that starts at either crate name needs no import, with or without the leading `::`.
    EXPECT_EQ(Resolutions("#[tarvo_web::get(\"/\")] #[::tarvo_web::post(\"/\")] "
                          "#[tarvo_web_codegen::put(\"/\")] #[::tarvo_web_codegen::main] fn a() {}")
                  .run(),
              (Expect{"tarvo_web::get=>get", "::tarvo_web::post=>post",
                      "tarvo_web_codegen::put=>put", "::tarvo_web_codegen::main=>main"}));
    // The runtime's own attribute, which the library's output names, is never ours.
    EXPECT_EQ(Resolutions("#[::tarvo_web::rt::main(system = \"x\")] #[tarvo_web::rt::test] "
                          "#[tarvo_web::web::get] #[tarvo_web::nothing] fn a() {}")
                  .run(),
              (Expect{"::tarvo_web::rt::main=>-", "tarvo_web::rt::test=>-",
                      "tarvo_web::web::get=>-", "tarvo_web::nothing=>-"}));
    // A local module of that name hides the crate.
    EXPECT_EQ(Resolutions("mod tarvo_web {} #[tarvo_web::get(\"/\")] fn a() {}").run(),
              (Expect{"tarvo_web::get=>-"}));
}

TEST(Resolution, ModulesDoNotInheritImports) {
    // Imports go neither down nor up: the file's `get` is unknown in `api`, and the `put` imported
    // in `v2` is unknown to `c` at the top.
    EXPECT_EQ(Resolutions("use tarvo_web::get;\n"
                          "mod api { #[get(\"/\")] fn a() {} }\n"
                          "mod v2 { use tarvo_web::put; #[put(\"/\")] fn b() {} }\n"
                          "#[put(\"/\")] fn c() {}")
                  .run(),
              (Expect{"get=>-", "put=>put", "put=>-"}));
}

TEST(Resolution, RelativeImports) {
    // `super::*` passes on the parent's own import of `test`, while `plain` imports nothing and
    // gets no macro. `crate::test` and `super::super::test` both lead back to the file's import,
    // and the glob of `sub` works although `sub` is declared after it.
    EXPECT_EQ(Resolutions("use tarvo_web::test;\n"
                          "mod tests { use super::*; #[test] fn a() {} }\n"
                          "mod plain { #[test] fn b() {} }\n"
                          "mod deep { mod inner { use crate::test; #[test] fn c() {} } }\n"
                          "mod up { mod inner { use super::super::test as t; #[t] fn d() {} } }\n"
                          "mod named { use self::sub::*; mod sub { pub use tarvo_web::get; } "
                          "#[get(\"/\")] fn e() {} }")
                  .run(),
              (Expect{"test=>test", "test=>-", "test=>test", "t=>test", "get=>get"}));
}

TEST(Resolution, ImportCyclesEnd) {
    // Looking up `get` goes from the glob of `a` to that of `b` and back to `a`, and `x` leads to
    // `y` and back to `x`. Each search has to stop and give no macro; otherwise the test would not
    // return.
    EXPECT_EQ(Resolutions("mod a { pub use super::b::*; } mod b { pub use super::a::*; }\n"
                          "use a::*; use self::x as y; use self::y as x;\n"
                          "#[get(\"/\")] #[x] fn f() {}")
                  .run(),
              (Expect{"get=>-", "x=>-"}));
}

}  // namespace
}  // namespace tarvo::cli
