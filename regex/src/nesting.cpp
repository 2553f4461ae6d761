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
        switch (node.kind) {
            case ast::Kind::Class:
                return enter(depth, node.count > 1 ? 2 : 1);
            case ast::Kind::Repetition:
            case ast::Kind::Group:
                return nested(depth, {&node.first, 1});
            case ast::Kind::Concat:
                for (ast::NodeId item : ast_.children_of(node)) {
                    TARVO_TRY(Unit ok, check(item, depth));
                    (void)ok;
                }
                return Unit{};
            case ast::Kind::Alternation:
                return nested(depth, ast_.children_of(node));
            default:
                return Unit{};
        }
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

Result<Unit, ErrorKind> parse(std::string_view pattern, std::uint32_t nest_limit, ast::Ast& tree) {
    TARVO_TRY(Unit parsed, Parser(pattern, tree).parse());
    (void)parsed;
    NestChecker checker(tree, nest_limit);
    TARVO_TRY(Unit ok, checker.check(tree.root, 0));
    (void)ok;
    tree.depth = checker.deepest();
    return Unit{};
}

}  // namespace tarvo::regex
