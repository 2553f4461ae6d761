// The method model and the method guards.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "route/method.hpp"
#include "tarvo/lexer/lexer.hpp"
#include "tarvo/lexer/print.hpp"
#include "tarvo/support/panic.hpp"
#include "tarvo/syntax/path.hpp"

namespace tarvo::codegen::route {

// The debug form in failure messages is the guard name.
std::ostream& operator<<(std::ostream& os, MethodType m) {
    // GoogleTest finds this operator by argument-dependent lookup, which does not look into the
    // unnamed namespace below, so it has to stand in the namespace of MethodType itself.
    return os << m.as_str();
}

namespace {

using syntax::Literal;

// The two spans differ on purpose. kCallSite is handed in as the place for generated tokens and
// kLit is the place of the literals, so a token that took the wrong one fails a span check.
constexpr Span kCallSite{7};
constexpr Span kLit{40};

// Each row is one method in its three spellings. The test goes from the value to the guard name,
// then back to the value from the attribute name and from the HTTP name, so a mix-up of two
// methods in one direction cannot hide.
TEST(MethodType, ThreeNamesOfEveryMethod) {
    struct Row {
        MethodType::Value method;
        const char* attribute;
        const char* http;
        const char* guard;
    };
    const Row rows[] = {
        {MethodType::Get, "get", "GET", "Get"},
        {MethodType::Post, "post", "POST", "Post"},
        {MethodType::Put, "put", "PUT", "Put"},
        {MethodType::Delete, "delete", "DELETE", "Delete"},
        {MethodType::Head, "head", "HEAD", "Head"},
        {MethodType::Connect, "connect", "CONNECT", "Connect"},
        {MethodType::Options, "options", "OPTIONS", "Options"},
        {MethodType::Trace, "trace", "TRACE", "Trace"},
        {MethodType::Patch, "patch", "PATCH", "Patch"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.attribute);
        MethodType m(row.method);
        EXPECT_EQ(m.as_str(), row.guard);
        EXPECT_EQ(MethodType::from_attribute_name(row.attribute), m);
        auto parsed = MethodType::parse(row.http);
        // Stops here on failure, since the next line dereferences the result.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, m);
        TokenStream out;
        m.to_tokens(out, kCallSite);
        // The guard name has to be a single identifier token at the span passed in; the size is
        // asserted before out[0] is read.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].is_ident(row.guard));
        EXPECT_EQ(out[0].span(), kCallSite);
    }
}

// Both lookups compare the exact text, with no trimming and no change of case: "get " with a
// trailing space and " GET" with a leading one are refused.
TEST(MethodType, OtherNamesAreNoMethod) {
    for (const char* name : {"GET", "Get", "route", "routes", "", "get "})
        EXPECT_EQ(MethodType::from_attribute_name(name), std::nullopt) << name;
    // "PROPFIND" is all upper case and still gets the upper-case message, because parse accepts
    // just the standard names. MethodTypeExt::from_literal takes the same word as a custom method.
    for (const char* text : {"Get", "get", "X-CUSTOM", "M2", "", " GET", "PROPFIND"}) {
        auto parsed = MethodType::parse(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), "HTTP method must be uppercase: `" + std::string(text) + "`");
    }
}

// The path must be one plain identifier. A leading `::`, a second segment, generic arguments or
// the raw form `r#get` each give nullopt, even where the word get is in it.
TEST(MethodType, FromPathWantsOneLowerCaseIdentifier) {
    struct Row {
        const char* path;
        std::optional<MethodType> method;
    };
    const Row rows[] = {
        {"get", MethodType::Get}, {"patch", MethodType::Patch}, {"delete", MethodType::Delete},
        {"GET", std::nullopt},    {"Get", std::nullopt},        {"web::get", std::nullopt},
        {"::get", std::nullopt},  {"route", std::nullopt},      {"r#get", std::nullopt},
        {"get<T>", std::nullopt}, {"get::x", std::nullopt},
    };
    for (const auto& row : rows) {
        // Every row has to lex and parse as a path first, so a nullopt below comes from from_path
        // and not from broken input.
        auto tokens = syntax::lex_at(row.path, kLit);
        ASSERT_TRUE(tokens);
        auto path = syntax::parse_all<syntax::Path>(*tokens, kCallSite);
        ASSERT_TRUE(path) << row.path;
        EXPECT_EQ(MethodType::from_path(*path), row.method) << row.path;
    }
}

// Builds a custom method straight from a literal's source text, quotes included, without the
// checks of from_literal. That is how the tests below can hold a custom "GET", which from_literal
// would turn into the standard method.
MethodTypeExt custom(std::string text, Span span = kLit) {
    return MethodTypeExt{MethodTypeExt::Custom{{Literal{std::move(text), span}}}};
}

// Equality and hash have to agree: two values that compare equal but hash apart could both end up
// in a hash-based set. The spans 1 and 2 differ here while the text is the same.
TEST(MethodTypeExt, EqualityAndHashFollowSourceTextNotSpans) {
    std::hash<MethodTypeExt> h;
    EXPECT_EQ(custom("\"PURGE\"", Span{1}), custom("\"PURGE\"", Span{2}));
    EXPECT_EQ(h(custom("\"PURGE\"", Span{1})), h(custom("\"PURGE\"", Span{2})));
    // Both literals have the value PURGE, but they are compared as written, so the raw spelling is
    // a different method.
    EXPECT_NE(custom("\"PURGE\""), custom("r\"PURGE\""));
    EXPECT_NE(custom("\"PURGE\""), custom("\"PURGES\""));
    EXPECT_EQ(MethodTypeExt::standard(MethodType::Get), MethodTypeExt::standard(MethodType::Get));
    EXPECT_NE(MethodTypeExt::standard(MethodType::Get), MethodTypeExt::standard(MethodType::Post));
    // Even a custom literal spelling a standard name is another value.
    EXPECT_NE(MethodTypeExt::standard(MethodType::Get), custom("\"GET\""));
}

// Insert answers whether the value was new. The order matters as well as the membership, since the
// set is read back by index.
TEST(MethodSet, KeepsInsertionOrderAndRefusesDuplicates) {
    MethodSet set;
    EXPECT_TRUE(set.insert(custom("\"PURGE\"")));
    EXPECT_TRUE(set.insert(MethodTypeExt::standard(MethodType::Post)));
    EXPECT_TRUE(set.insert(MethodTypeExt::standard(MethodType::Get)));
    EXPECT_FALSE(set.insert(MethodTypeExt::standard(MethodType::Post)));
    // Span 99 instead of the default 40 does not make it a new value, so this counts as a repeat
    // of the first entry.
    EXPECT_FALSE(set.insert(custom("\"PURGE\"", Span{99})));
    EXPECT_TRUE(set.insert(custom("r\"PURGE\"")));
    // Six inserts less two refused ones leave four. The size is asserted before the indexing
    // below.
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[0], custom("\"PURGE\""));
    EXPECT_EQ(set[1], MethodTypeExt::standard(MethodType::Post));
    EXPECT_EQ(set[2], MethodTypeExt::standard(MethodType::Get));
    EXPECT_EQ(set[3], custom("r\"PURGE\""));
}

// The source has to lex to exactly one literal token, because the return line takes the first
// token's literal. The token sits at kLit, which is where the error rows expect their message.
syntax::LitStr lit_str(std::string_view source) {
    auto lexed = syntax::lex_at(source, kLit);
    EXPECT_TRUE(lexed && lexed->size() == 1u && (*lexed)[0].literal()) << source;
    return syntax::LitStr{*(*lexed)[0].literal()};
}

// There are three outcomes: a standard method, a custom one that keeps its token, or an error.
TEST(MethodTypeExt, FromLiteral) {
    struct Row {
        const char* source;
        std::optional<MethodType> standard;  // else custom, unless `error` is set
        const char* error;
    };
    // The decoded value decides, not the spelling: "G\x45T" is GET, and "\x67et" is reported as
    // `get`. A name outside the standard ones passes as custom if it is made of the letters A to
    // Z; the rows with a hyphen, a digit, an underscore or an accented letter are refused.
    const Row rows[] = {
        {R"("GET")", MethodType::Get, nullptr},
        {R"("POST")", MethodType::Post, nullptr},
        {R"(r#"PATCH"#)", MethodType::Patch, nullptr},
        {R"("G\x45T")", MethodType::Get, nullptr},  // compared after escapes
        {R"("PROPFIND")", std::nullopt, nullptr},
        {R"("PURGE")", std::nullopt, nullptr},
        {R"(r"PURGE")", std::nullopt, nullptr},
        {R"("Get")", std::nullopt, "HTTP method must be uppercase: `Get`"},
        {R"("get")", std::nullopt, "HTTP method must be uppercase: `get`"},
        {R"("X-CUSTOM")", std::nullopt, "HTTP method must be uppercase: `X-CUSTOM`"},
        {R"("M2")", std::nullopt, "HTTP method must be uppercase: `M2`"},
        {R"("A_B")", std::nullopt, "HTTP method must be uppercase: `A_B`"},
        {R"("P\u{c9}T")", std::nullopt, "HTTP method must be uppercase: `P\u00c9T`"},
        {R"("\x67et")", std::nullopt, "HTTP method must be uppercase: `get`"},
        // An empty name could never match a request: refused like a bad one.
        {R"("")", std::nullopt, "HTTP method must be uppercase: ``"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        auto lit = lit_str(row.source);
        auto m = MethodTypeExt::from_literal(lit);
        if (row.error) {
            ASSERT_FALSE(m);
            ASSERT_EQ(m.error().messages().size(), 1u);
            // The message starts and ends at the literal, so both of its spans are kLit.
            EXPECT_EQ(m.error().messages()[0], (syntax::ErrorMessage{kLit, kLit, row.error}));
            continue;
        }
        ASSERT_TRUE(m) << m.error().messages()[0].text;
        if (row.standard) {
            ASSERT_TRUE(m->as_standard());
            EXPECT_EQ(*m->as_standard(), *row.standard);
        } else {
            ASSERT_TRUE(m->as_custom());
            EXPECT_EQ(m->as_custom()->token, lit.token);  // the user's token, whole
        }
    }
}

// Every token of the stream, groups included, depth first.
void for_each_token(const TokenStream& s, const std::function<void(const syntax::TokenTree&)>& f) {
    for (const auto& t : s) {
        f(t);
        // The group itself has been visited by now, and its contents follow before the next
        // sibling.
        if (const auto* g = t.group()) for_each_token(g->stream, f);
    }
}

// Every token is at the call site but the custom literal, which is the
// user's own token.
void expect_spans(const TokenStream& out) {
    for_each_token(out, [](const syntax::TokenTree& t) {
        // The generated guards hold no literal besides the custom method name, so any literal met
        // here must still carry the user's span.
        if (const auto* lit = t.literal()) {
            EXPECT_EQ(lit->span, kLit) << lit->text;
        } else {
            EXPECT_EQ(t.span(), kCallSite);
            if (const auto* g = t.group()) {
                // A group has separate spans for its two delimiters, which are checked in addition
                // to the span of the group as a whole.
                EXPECT_EQ(g->span_open, kCallSite);
                EXPECT_EQ(g->span_close, kCallSite);
            }
        }
    });
}

TEST(Guard, SingleGuards) {
    struct Row {
        MethodTypeExt method;
        const char* printed;
    };
    // A standard method is printed as a guard function of its own. A custom one goes through
    // Method::from_bytes on the literal, which is printed just as the user wrote it, raw quoting
    // included.
    const Row rows[] = {
        {MethodTypeExt::standard(MethodType::Get), ".guard(::tarvo_web::guard::Get())"},
        {MethodTypeExt::standard(MethodType::Patch), ".guard(::tarvo_web::guard::Patch())"},
        {custom("\"CUSTOM\""),
         ".guard(::tarvo_web::guard::Method(::tarvo_web::http::Method::from_bytes(\"CUSTOM\"."
         "as_bytes()).unwrap()))"},
        {custom("r#\"PURGE\"#"),
         ".guard(::tarvo_web::guard::Method(::tarvo_web::http::Method::from_bytes(r#\"PURGE\"#."
         "as_bytes()).unwrap()))"},
    };
    for (const auto& row : rows) {
        TokenStream out = row.method.to_tokens_single_guard(kCallSite);
        EXPECT_EQ(syntax::to_compact_source(out), row.printed);
        expect_spans(out);
    }
}

// The first method becomes the argument of Any and each further one an `.or(...)` link, so the
// caller has to build the links first and pass them in.
TEST(Guard, MultiGuardIsAnyWithOneArgumentThenOrLinks) {
    auto get = MethodTypeExt::standard(MethodType::Get);
    std::vector<TokenStream> chain = {
        MethodTypeExt::standard(MethodType::Post).to_tokens_multi_guard_or_chain(kCallSite),
        custom("\"PURGE\"").to_tokens_multi_guard_or_chain(kCallSite),
    };
    EXPECT_EQ(syntax::to_compact_source(chain[0]), ".or(::tarvo_web::guard::Post())");
    TokenStream out = get.to_tokens_multi_guard(chain, kCallSite);
    EXPECT_EQ(syntax::to_compact_source(out),
              ".guard(::tarvo_web::guard::Any(::tarvo_web::guard::Get())"
              ".or(::tarvo_web::guard::Post())"
              ".or(::tarvo_web::guard::Method(::tarvo_web::http::Method::from_bytes(\"PURGE\"."
              "as_bytes()).unwrap())))");
    expect_spans(out);
    // Any takes one argument, so no comma may turn up at any depth.
    for_each_token(out, [](const syntax::TokenTree& t) { EXPECT_FALSE(t.is_punct(',')); });
}

// `::` is two punctuation tokens. The first is Joint, which ties it to the second; the second is
// Alone because an identifier follows.
TEST(Guard, PathSeparatorsAreJointThenAloneAndDotsAlone) {
    TokenStream out = MethodTypeExt::standard(MethodType::Get).to_tokens_single_guard(kCallSite);
    for_each_token(out, [](const syntax::TokenTree& t) {
        if (const auto* p = t.punct(); p && p->ch == '.') {
            EXPECT_EQ(p->spacing, syntax::Spacing::Alone);
        }
    });
    // The output is `.`, `guard` and the parenthesised group, so index 2 is the group, and its
    // stream begins with the leading `::`.
    const auto& inner = out[2].group()->stream;
    ASSERT_TRUE(inner[0].is_punct(':') && inner[1].is_punct(':'));
    EXPECT_EQ(inner[0].punct()->spacing, syntax::Spacing::Joint);
    EXPECT_EQ(inner[1].punct()->spacing, syntax::Spacing::Alone);
}

// A multi guard needs at least one link; with a single method to_tokens_single_guard is the form
// to use. The violation arrives as a thrown Panic.
TEST(Guard, EmptyOrChainIsAnInternalError) {
    try {
        (void)MethodTypeExt::standard(MethodType::Get).to_tokens_multi_guard({}, kCallSite);
        // Reached only if the call returns normally, which must fail the test.
        FAIL() << "no panic";
    } catch (const Panic& p) {
        EXPECT_EQ(p.message(), "empty or_chain passed to multi-guard constructor");
    }
}

}  // namespace
}  // namespace tarvo::codegen::route
