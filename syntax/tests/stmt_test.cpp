// Statements and blocks: let with type, initialiser and else; items inside
// blocks; the block-like rule; macro statements; empty statements.
#include <gtest/gtest.h>

#include "parse_support.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

// The kind of each statement: L(et), I(tem), E(xpression) with `;`,
// B(lock-like or tail expression without `;`), M(acro), ;(empty).
std::string kinds(const SyntaxTree& tree) {
    std::string s;
    // The roots are the statements in source order, so each adds one letter and statements nested
    // in their blocks add none.
    for (std::uint32_t i : tree.roots()) {
        switch (tree.kind(i)) {
            case NodeKind::StmtLocal:
                s += 'L';
                break;
            case NodeKind::StmtItem:
                s += 'I';
                break;
            case NodeKind::StmtExpr: {
                TokenStream t = tree.tokens(i);
                // Expression statements share one node kind, so the last token tells them apart.
                // back() needs a non-empty stream, and punct() gives null when the statement ends
                // in a group, as `loop {}` does, which then counts as B.
                const Punct* last = t.is_empty() ? nullptr : t.trees().back().punct();
                s += last && last->ch == ';' ? 'E' : 'B';
                break;
            }
            case NodeKind::StmtMacro:
                s += 'M';
                break;
            case NodeKind::StmtEmpty:
                s += ';';
                break;
            default:
                // A kind not listed above still leaves a mark, so the comparison fails instead of
                // losing a statement.
                s += '?';
        }
    }
    return s;
}

TEST(Stmt, Kinds) {
    struct Case {
        const char* input;
        const char* kinds;
    };
    // A block-like expression ends its statement unless a method call or `.await` follows. So `if
    // a { b } - 1` is two statements, the second a negation, while `match x { _ => {} }.len() +
    // 1;` is one. Macros act alike: `m! { x }` stands alone, but `v![1].len();` is an expression.
    // `const` and `static` need a look further ahead, since `const { 1 }` and `static || 1` are
    // expressions and not items.
    const Case cases[] = {
        {"let x = 1; x", "LB"},
        {"let x: Vec<u8>= vec![]; let (a, b); let mut y: u8;", "LLL"},
        {"let Some(x) = opt else { return; }; x", "LB"},
        {"let v = if a { b } else { c };", "L"},
        {"if a { b } - 1", "BB"},
        {"{ a } *b;", "BE"},
        {"match x { _ => {} }.len() + 1;", "E"},
        {"unsafe { f() }.unwrap();", "E"},
        {"loop {} ;", "E"},
        {"while x {} for i in v {} 'a: loop {}", "BBB"},
        {"m! { x } n!(y); v![1].len();", "MME"},
        {"println!(\"{}\", x)", "B"},
        {"fn f() {} struct S; use a::b; const X: u8 = 1; static Y: u8 = 2;", "IIIII"},
        {"impl S {} mod m {} #[derive(Debug)] enum E { A } pub fn g() {}", "IIII"},
        {"unsafe fn h() {} unsafe { h() }", "IB"},
        {"const { 1 }; const fn k() {}", "EI"},
        {"macro_rules! m { () => {} } static || 1;", "IE"},
        {"#[cfg(x)] let a = 1; #[allow(x)] f();", "LE"},
        {";;", ";;"},
        {"x = 1; y += 2;", "EE"},
        {"async { 1 }.await;", "E"},
        {"if let Some(x) = y && z { }", "B"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto tree = src.tree(grammar::stmts);
        ASSERT_TRUE(tree) << c.input << ": " << src.describe(tree.error());
        EXPECT_EQ(kinds(tree.value()), c.kinds) << c.input;
    }
}

TEST(Stmt, BlockWithInnerAttributes) {
    Src src("{ #![allow(unused)] let x = 1; { x } }");
    auto b = src.tree(grammar::block);
    ASSERT_TRUE(b) << src.describe(b.error());
    auto roots = b->roots();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(b->kind(roots[0]), NodeKind::Block);
    // The two children are the let statement and the inner block `{ x }`, not the attribute.
    EXPECT_EQ(b->children(roots[0]).size(), 2u);
    // The block's tokens span the whole source, so the inner attribute is still part of the node.
    EXPECT_EQ(b->tokens(roots[0]), src.tokens);
    EXPECT_EQ(Src("{ #![a] #![b(c)] }").check(grammar::block), "ok");
    // Inner attributes are accepted only before the first statement. After `x` the parser wants a
    // `;` and points at the `#` in column 5.
    EXPECT_EQ(Src("{ x #![a] }").check(grammar::block), "expected `;` @ 1:5-1:6");
}

TEST(Stmt, ErrorsPointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    // The place is that of the token found where another was needed: after `else` only a brace
    // will do, so the `;` in column 15 is reported. When the text simply stops, the call site is
    // used.
    const Case cases[] = {
        {"a b", "expected `;` @ 1:3-1:4"},
        {"let x = 1", "unexpected end of input, expected `;` @ call-site"},
        {"let = 1;", "expected pattern @ 1:5-1:6"},
        {"let x = 1 else;", "expected `{` @ 1:15-1:16"},
        {"f() g()", "expected `;` @ 1:5-1:6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Src(c.input).check(grammar::stmts), c.error) << c.input;
    }
}

}  // namespace
}  // namespace tarvo::syntax
