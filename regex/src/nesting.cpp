// The nesting limit of the syntax tree. Groups, repetitions, alternations and
// bracketed classes (and a class with more than one member) each add a level;
// sequences, single characters, assertions and flag directives add none.
#include "parser.hpp"
#include "parser_impl.hpp"
#include "tarvo/support/algo.hpp"
#include "view.hpp"

namespace tarvo::regex {

namespace {

class NestChecker {
  public:
    NestChecker(const ast::Ast& ast, std::uint32_t limit) : ast_(ast), limit_(limit) {}

    // Recursion stops as soon as the limit is passed, so it never goes
    // deeper than the limit itself.
    Result<Unit, ErrorKind> check(ast::NodeId id, std::uint32_t depth) {
        const ast::Node& node = ast_[id];
        if (const auto* cls = tarvo::get_if<ast::BracketClass>(&node)) {
            const std::uint32_t levels = cls->items.size() > 1 ? 2 : 1;
            return enter(depth, levels);
        }
        if (const auto* rep = tarvo::get_if<ast::Repetition>(&node)) {
            return nested(depth, {&rep->sub, 1});
        }
        if (const auto* group = tarvo::get_if<ast::Group>(&node)) {
            return nested(depth, {&group->sub, 1});
        }
        if (const auto* concat = tarvo::get_if<ast::Concat>(&node)) {
            for (ast::NodeId item : concat->items) {
                TARVO_TRY(Unit ok, check(item, depth));
                (void)ok;
            }
            return Unit{};
        }
        if (const auto* alt = tarvo::get_if<ast::Alternation>(&node)) {
            return nested(depth, {alt->branches.data(), alt->branches.size()});
        }
        return Unit{};
    }

  private:
    Result<Unit, ErrorKind> enter(std::uint32_t depth, std::uint32_t levels) {
        if (depth + levels > limit_) return err(ErrorKind::NestLimitExceeded);
        deepest_ = algo::max(deepest_, depth + levels);
        return Unit{};
    }

    Result<Unit, ErrorKind> nested(std::uint32_t depth, View<ast::NodeId> children) {
        TARVO_TRY(Unit entered, enter(depth, 1));
        (void)entered;
        for (ast::NodeId child : children) {
            TARVO_TRY(Unit ok, check(child, depth + 1));
            (void)ok;
        }
        return Unit{};
    }

  public:
    std::uint32_t deepest() const { return deepest_; }

  private:
    const ast::Ast& ast_;
    std::uint32_t limit_;
    std::uint32_t deepest_ = 0;
};

}  // namespace

Result<ast::Ast, ErrorKind> parse(std::string_view pattern, std::uint32_t nest_limit) {
    TARVO_TRY(ast::Ast tree, Parser(pattern).parse());
    NestChecker checker(tree, nest_limit);
    TARVO_TRY(Unit ok, checker.check(tree.root, 0));
    (void)ok;
    tree.depth = checker.deepest();
    return tree;
}

}  // namespace tarvo::regex
