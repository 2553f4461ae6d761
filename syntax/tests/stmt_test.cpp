// Statements and blocks: let with type, initialiser and else; items inside
// blocks; the block-like rule; macro statements; empty statements.
#include "tarvo/syntax/stmt.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/syntax/item.hpp"

namespace tarvo::syntax {
namespace {

using Src = testing::Source;

Result<std::vector<Stmt>, Error> parse_body(const Src& src) {
    return src.parse_with([](ParseStream& in) { return parse_stmts(in); });
}

// The kind of each statement: L(et), I(tem), E(xpression) with `;`,
// B(lock-like or tail expression without `;`), M(acro), ;(empty).
std::string kinds(const std::vector<Stmt>& stmts) {
    std::string s;
    for (const Stmt& st : stmts) {
        if (std::holds_alternative<Local>(st.v)) s += 'L';
        if (std::holds_alternative<StmtItem>(st.v)) s += 'I';
        if (auto* e = std::get_if<StmtExpr>(&st.v)) s += e->semi ? 'E' : 'B';
        if (std::holds_alternative<StmtMacro>(st.v)) s += 'M';
        if (std::holds_alternative<StmtEmpty>(st.v)) s += ';';
    }
    return s;
}

TEST(Stmt, KindsAndRoundTrips) {
    struct Case {
        const char* input;
        const char* kinds;
    };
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
        auto stmts = parse_body(src);
        ASSERT_TRUE(stmts) << c.input << ": " << src.describe(stmts.error());
        EXPECT_EQ(kinds(stmts.value()), c.kinds) << c.input;
        TokenStream printed;
        syntax::to_tokens(stmts.value(), printed);
        EXPECT_EQ(printed, src.tokens) << c.input;
    }
}

TEST(Stmt, BlockRoundTripWithInnerAttributes) {
    Src src("{ #![allow(unused)] let x = 1; { x } }");
    auto b = src.parse<Block>();
    ASSERT_TRUE(b) << src.describe(b.error());
    EXPECT_EQ(b->inner_attrs.size(), 1u);
    EXPECT_EQ(b->stmts.size(), 2u);
    EXPECT_EQ(tokens_of(b.value()), src.tokens);
}

TEST(Stmt, ErrorsPointAtTheOffendingToken) {
    struct Case {
        const char* input;
        const char* error;
    };
    const Case cases[] = {
        {"a b", "expected `;` @ 1:3-1:4"},
        {"let x = 1", "unexpected end of input, expected `;` @ call-site"},
        {"let = 1;", "expected pattern @ 1:5-1:6"},
        {"let x = 1 else;", "expected `{` @ 1:15-1:16"},
        {"f() g()", "expected `;` @ 1:5-1:6"},
    };
    for (const auto& c : cases) {
        Src src(c.input);
        auto stmts = parse_body(src);
        ASSERT_FALSE(stmts) << c.input;
        EXPECT_EQ(src.describe(stmts.error()), c.error) << c.input;
    }
}

}  // namespace
}  // namespace tarvo::syntax
