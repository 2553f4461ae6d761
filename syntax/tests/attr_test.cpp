// Attributes and meta items, the `name = value` option list and the
// contents of string literals.
#include "tarvo/syntax/attr.hpp"

#include <gtest/gtest.h>

#include "parse_support.hpp"
#include "tarvo/syntax/lit.hpp"

namespace tarvo::syntax {
namespace {

using testing::Source;

// Reads inner attributes, then outer ones, and returns them in one list, so that a table can mix
// `#![...]` and `#[...]`. The first error is returned as it is.
Result<std::vector<Attribute>, Error> parse_attrs(ParseStream& in) {
    auto inner = Attribute::parse_inner(in);
    if (!inner) return inner;
    auto outer = Attribute::parse_outer(in);
    if (!outer) return outer;
    for (auto& a : outer.value())
        inner.value().push_back(std::move(a));
    return inner;
}

// The order must match the alternatives of `meta.value`, because the test compares the number of
// the enumerator with the variant's index.
enum class Form { Path, List, NameValue };

struct AttrCase {
    const char* source;
    AttrStyle style;
    Form form;
    const char* path;
};

// Each source must give exactly one attribute with the expected style, form and path, and must
// print back to the tokens it was lexed into. This holds for doc comments as well, which count as
// `doc = ...`.
TEST(Attribute, FormsAndRoundTrip) {
    const AttrCase cases[] = {
        {"#[inline]", AttrStyle::Outer, Form::Path, "inline"},
        {"#[get(\"/x\", name = \"a\")]", AttrStyle::Outer, Form::List, "get"},
        {"#[a[b c]]", AttrStyle::Outer, Form::List, "a"},
        {"#[a{b}]", AttrStyle::Outer, Form::List, "a"},
        {"#[doc = \"x\"]", AttrStyle::Outer, Form::NameValue, "doc"},
        {"/// a doc comment", AttrStyle::Outer, Form::NameValue, "doc"},
        {"//! inner doc", AttrStyle::Inner, Form::NameValue, "doc"},
        {"#![allow(dead_code)]", AttrStyle::Inner, Form::List, "allow"},
        {"#[::tarvo_web::get(\"/\")]", AttrStyle::Outer, Form::List, "::tarvo_web::get"},
        {"#[r#fn]", AttrStyle::Outer, Form::Path, "r#fn"},
        {"#[unsafe(no_mangle)]", AttrStyle::Outer, Form::List, "unsafe"},
        {"#[path = concat!(\"a\", \"b\")]", AttrStyle::Outer, Form::NameValue, "path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Source src(c.source);
        auto attrs = src.parse_with(parse_attrs);
        ASSERT_TRUE(attrs) << src.describe(attrs.error());
        ASSERT_EQ(attrs->size(), 1u);
        const Attribute& a = attrs->front();
        EXPECT_EQ(a.style(), c.style);
        // Path is 0, List is 1 and NameValue is 2 on both sides of the comparison.
        EXPECT_EQ(int(a.meta.value.index()), int(c.form));
        EXPECT_EQ(a.path().to_string(), c.path);
        EXPECT_EQ(tokens_of(a), src.tokens);
    }
}

// An expected error is the message, then ` @ ` and the place as line:column to line:column.
// Columns start at 1 and the end is exclusive: in `#[a b]` the `b` is at 1:5-1:6. `call-site`
// stands in for a place when the input ran out with no closing delimiter to point at.
struct ErrorCase {
    const char* source;
    const char* error;
};

// Input that ends inside the brackets is reported at the closing one: in `#[a = ]` that is column
// 7. In `#[a::]` the path ends at `a`, and the unread `::` at column 4 is the unexpected token.
// `#(a)` is no attribute at all, so its `#` is left over.
TEST(Attribute, SyntaxErrors) {
    const ErrorCase cases[] = {
        {"#[]", "unexpected end of input, expected identifier @ 1:3-1:4"},
        {"#[a b]", "unexpected token @ 1:5-1:6"},
        {"#[a = ]", "unexpected end of input, expected an expression @ 1:7-1:8"},
        {"#[a = 1, 2]", "unexpected token @ 1:8-1:9"},
        {"#[a::]", "unexpected token @ 1:4-1:5"},
        {"#(a)", "unexpected token @ 1:1-1:2"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto attrs = src.parse_with(parse_attrs);
        ASSERT_FALSE(attrs) << c.source;
        EXPECT_EQ(src.describe(attrs.error()), c.error) << c.source;
    }
}

// These attributes parse without error; it is require_list that fails. Its message repeats the
// path and the `#` or `#!` of the attribute. The place is the path for a bare attribute, so
// `web::get` spans 1:3-1:11, but the `=` for a name-value one.
TEST(Attribute, RequireListNamesTheAttribute) {
    const ErrorCase cases[] = {
        {"#[get]", "expected attribute arguments in parentheses: #[get(...)] @ 1:3-1:6"},
        {"#[web::get]", "expected attribute arguments in parentheses: #[web::get(...)] @ 1:3-1:11"},
        {"#![get]", "expected attribute arguments in parentheses: #![get(...)] @ 1:4-1:7"},
        {"#[get = \"/x\"]", "expected parentheses: #[get(...)] @ 1:7-1:8"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto attrs = src.parse_with(parse_attrs);
        ASSERT_TRUE(attrs) << c.source;
        auto list = attrs->front().require_list();
        ASSERT_FALSE(list) << c.source;
        EXPECT_EQ(src.describe(list.error()), c.error) << c.source;
    }
}

// Arguments must be used up exactly: too few and too many are both errors.
TEST(Attribute, ArgumentsEndAtTheClosingDelimiter) {
    Source src("#[get()]");
    auto attrs = src.parse_with(parse_attrs);
    ASSERT_TRUE(attrs);
    auto path = attrs->front().parse_args_with(src.call_site, LitStr::parse);
    ASSERT_FALSE(path);
    // The end is reported at the `)` in column 7, not at the call site that was passed in.
    EXPECT_EQ(src.describe(path.error()),
              "unexpected end of input, expected string literal @ 1:7-1:8");

    // The parser reads one literal and stops, so the second, at columns 12 to 15, is left over and
    // makes parse_args_with fail.
    Source two("#[get(\"/a\" \"/b\")]");
    auto more = parse_all_with(two.tokens, two.call_site, parse_attrs);
    ASSERT_TRUE(more);
    auto left = more->front().parse_args_with(two.call_site, LitStr::parse);
    ASSERT_FALSE(left);
    EXPECT_EQ(two.describe(left.error()), "unexpected token @ 1:12-1:16");
}

// A comma inside a value does not end it, be it in a group or in `Foo::<A, B>`, which is not a
// group. Printing must give back the same tokens, with or without the trailing comma, and an empty
// text is an empty list.
TEST(NameValueList, KeepsCommasAndPrintsBack) {
    const char* sources[] = {
        "name = \"a\", guard = \"b\"",
        "name = \"a\", guard = \"b\",",
        "wrap = Foo::<A, B>::new(1, 2), name = \"x\"",
        "a = [1, 2], b = { 3 }",
        "",
    };
    for (const char* text : sources) {
        Source src(text);
        auto list = src.parse_with(NameValueList::parse_terminated);
        ASSERT_TRUE(list) << text << ": " << src.describe(list.error());
        EXPECT_EQ(tokens_of(*list), src.tokens) << text;
    }
    Source src("wrap = Foo::<A, B>::new(1, 2), name = \"x\",");
    auto list = src.parse_with(NameValueList::parse_terminated);
    ASSERT_TRUE(list);
    // Two entries, although there are three commas outside any group: one belongs to `Foo::<A,
    // B>`, one separates the entries and one trails.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE(list->trailing_sep());
    EXPECT_TRUE((*list)[1].path.is_ident("name"));
    EXPECT_EQ((*list)[1].value.lit_str()->value(), "x");
}

// A missing value is told apart by where it is missing: `name =` runs out of input outside any
// group and gets the call site, while `name = , x = 1` points at the comma. In `a = 1,, b = 2` the
// second comma, column 7, stands where a name is due.
TEST(NameValueList, Errors) {
    const ErrorCase cases[] = {
        {"name \"a\"", "expected `=` @ 1:6-1:9"},
        {"name =", "unexpected end of input, expected an expression @ call-site"},
        {"name = , x = 1", "expected an expression @ 1:8-1:9"},
        {"= 1", "expected identifier @ 1:1-1:2"},
        {"a = 1,, b = 2", "expected identifier @ 1:7-1:8"},
        {"name = \"a\" guard = \"b\"", "expected `,` @ 1:12-1:17"},
        {"name = \"a\" \"b\"", "expected `,` @ 1:12-1:15"},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto list = src.parse_with(NameValueList::parse_terminated);
        ASSERT_FALSE(list) << c.source;
        EXPECT_EQ(src.describe(list.error()), c.error) << c.source;
    }
}

// Raw and suffixed strings count as string literals. A string in parentheses does not, nor does a
// byte string.
TEST(MetaValue, StringLiteralOnlyWhenTheValueIsOne) {
    struct Case {
        const char* source;
        bool is_str;
    };
    const Case cases[] = {
        {"v = \"x\"", true}, {"v = r#\"x\"#", true}, {"v = \"x\"suf", true}, {"v = (\"x\")", false},
        {"v = X", false},    {"v = 1", false},       {"v = b\"x\"", false},  {"v = -1", false},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto nv = src.parse<MetaNameValue>();
        ASSERT_TRUE(nv) << c.source;
        EXPECT_EQ(nv->value.lit_str().has_value(), c.is_str) << c.source;
    }
}

// A value that is one literal or `true`/`false` gives that token, text and
// span as written; anything else gives none.
TEST(MetaValue, LiteralOnlyWhenTheValueIsOne) {
    // `kind` and `text` are read only when `is_lit` is true; the other rows fill them with `Bool`
    // and an empty text.
    struct Case {
        const char* source;
        bool is_lit;
        LiteralKind kind;
        const char* text;  // the literal's text, or the boolean's word
    };
    // `truex` and `r#true` are identifiers, not booleans, and `-1` is a minus followed by a
    // literal, so none of them gives a literal.
    const Case cases[] = {
        {"v = 1", true, LiteralKind::Integer, "1"},
        {"v = \"x\"", true, LiteralKind::Str, "\"x\""},
        {"v = 'c'", true, LiteralKind::Char, "'c'"},
        {"v = true", true, LiteralKind::Bool, "true"},
        {"v = false", true, LiteralKind::Bool, "false"},
        {"v = truex", false, LiteralKind::Bool, ""},
        {"v = r#true", false, LiteralKind::Bool, ""},
        {"v = (1)", false, LiteralKind::Bool, ""},
        {"v = -1", false, LiteralKind::Bool, ""},
        {"v = 1 + 2", false, LiteralKind::Bool, ""},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto nv = src.parse<MetaNameValue>();
        ASSERT_TRUE(nv) << c.source;
        auto lit = nv->value.lit();
        // Must stop the test on a mismatch, because the lines after it dereference `lit`.
        ASSERT_EQ(lit.has_value(), c.is_lit) << c.source;
        if (!lit) continue;
        EXPECT_EQ(lit->kind(), c.kind) << c.source;
        EXPECT_EQ(lit->span(), nv->value.span()) << c.source;
        // A boolean has no Literal, so literal() gives null for it and the word is checked through
        // bool_value instead.
        if (const Literal* l = lit->literal())
            EXPECT_EQ(l->text, c.text) << c.source;
        else
            EXPECT_EQ(*lit->bool_value(), std::string_view(c.text) == "true") << c.source;
    }
}

// The contents of a string literal parsed as tokens.
TEST(LitStr, ParseValue) {
    // An empty error means that parsing has to succeed. Errors in the contents are placed on the
    // whole literal: `"a b"` has five characters and gives 1:1-1:6. Contents that cannot be split
    // into tokens, such as a lone quote or an unclosed comment, are reported at the call site.
    const ErrorCase cases[] = {
        {"\"a::b\"", ""},
        {"\"a b\"", "unexpected token @ 1:1-1:6"},
        {"\"\"", "unexpected end of input, expected identifier @ 1:1-1:3"},
        {"\"a\"suf", "unexpected suffix `suf` on string literal @ 1:1-1:7"},
        {"\"a \\\" b\"", "cannot parse string into token stream @ call-site"},
        {"\"a /* b\"", "cannot parse string into token stream @ call-site"},
        {"r\"x::y\"", ""},
    };
    for (const auto& c : cases) {
        Source src(c.source);
        auto lit = src.parse<LitStr>();
        ASSERT_TRUE(lit) << c.source;
        auto path = lit->parse_value<Path>(src.call_site);
        if (*c.error == '\0') {
            ASSERT_TRUE(path) << c.source << ": " << src.describe(path.error());
            // Every token of the contents carries the literal's span.
            for (const auto& t : tokens_of(*path))
                EXPECT_EQ(t.span(), lit->span());
        } else {
            ASSERT_FALSE(path) << c.source;
            EXPECT_EQ(src.describe(path.error()), c.error) << c.source;
        }
    }
}

TEST(LitStr, ValueAndErrors) {
    // The literal is `"a\x41\n"`, where `\x41` is `A`. It takes up nine columns, so the `5` after
    // the space is at column 11.
    Source src("\"a\\x41\\n\" 5");
    // The buffer is kept in a variable because the stream reads from it through a cursor, and
    // several parses share that stream.
    TokenBuffer buf(src.tokens, src.call_site);
    ParseStream in(buf.begin(), src.call_site);
    auto lit = LitStr::parse(in);
    ASSERT_TRUE(lit);
    EXPECT_EQ(lit->value(), "aA\n");
    EXPECT_EQ(lit->suffix(), "");
    auto five = LitStr::parse(in);
    ASSERT_FALSE(five);
    EXPECT_EQ(src.describe(five.error()), "expected string literal @ 1:11-1:12");
    // Succeeds only if the failed LitStr::parse left the `5` unread; taking it now brings the
    // stream to its end.
    ASSERT_TRUE(in.parse_literal());
    auto end = LitStr::parse(in);
    ASSERT_FALSE(end);
    EXPECT_EQ(src.describe(end.error()),
              "unexpected end of input, expected string literal @ call-site");
}

TEST(Lit, Kinds) {
    Source src("\"s\" b\"b\" c\"c\" b'x' 'c' 1u8 1.5 true false r\"raw\"");
    TokenBuffer buf(src.tokens, src.call_site);
    ParseStream in(buf.begin(), src.call_site);
    // Must list the kinds in the order of the literals in the source. `true` and `false` both give
    // Bool, and the raw string gives the same kind as the plain one.
    const LiteralKind kinds[] = {LiteralKind::Str,   LiteralKind::ByteStr, LiteralKind::CStr,
                                 LiteralKind::Byte,  LiteralKind::Char,    LiteralKind::Integer,
                                 LiteralKind::Float, LiteralKind::Bool,    LiteralKind::Bool,
                                 LiteralKind::Str};
    for (LiteralKind k : kinds) {
        auto lit = Lit::parse(in);
        ASSERT_TRUE(lit);
        EXPECT_EQ(lit->kind(), k);
    }
    // Guards against a kind missing from the table, which would leave a literal unread.
    EXPECT_TRUE(in.is_empty());
}

}  // namespace
}  // namespace tarvo::syntax
