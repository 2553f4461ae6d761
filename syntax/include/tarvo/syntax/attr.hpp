// Attributes, outer `#[...]` and inner `#![...]`, and their meta items:
//
//     #[path]                 Meta holds a Path
//     #[path(tokens)]         a MetaList (also with [..] or {..})
//     #[path = value]         a MetaNameValue, the value an expression
//
// and the `name = value, ...` option lists of attribute arguments.
// A doc comment arrives from the lexer as `#[doc = "..."]` at the comment's
// span and is an attribute like any other.
//
// Attributes and their parts move but do not copy, like the items they
// belong to (item.hpp): the few callers that keep an attribute and change it
// too ask for a clone(), so that the copies of every part are compiled once
// instead of in each unit that handles a list of attributes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tarvo/support/variant.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/syntax/parse.hpp"
#include "tarvo/syntax/path.hpp"
#include "tarvo/syntax/punctuated.hpp"

namespace tarvo::syntax {

// The value of a `name = value` item: an expression, kept as its tokens.
struct MetaValue {
    MetaValue() = default;
    MetaValue(const MetaValue& other) = delete;
    MetaValue(MetaValue&& other) noexcept;
    MetaValue& operator=(const MetaValue& other) = delete;
    MetaValue& operator=(MetaValue&& other) noexcept;
    ~MetaValue();

    TokenStream tokens;

    // The string literal, when the value is a literal expression of one
    // (ordinary or raw, with or without a suffix; not parenthesised).
    std::optional<LitStr> lit_str() const;
    // The literal, when the value is a literal expression.
    std::optional<Lit> lit() const;
    // Where errors about the value go: its first token.
    Span span() const;

    void to_tokens(TokenStream& out) const { out.append(tokens); }
    friend bool operator==(const MetaValue&, const MetaValue&) = default;
};

struct MetaList {
    MetaList() = default;
    MetaList(const MetaList& other) = delete;
    MetaList(MetaList&& other) noexcept;
    MetaList& operator=(const MetaList& other) = delete;
    MetaList& operator=(MetaList&& other) noexcept;
    ~MetaList();

    Path path;
    Delim delim;
    TokenStream tokens;  // the inside of the delimiters, as written

    // Parses the inside as a whole stream; the end of input is at the closing delimiter.
    template <typename F>
    auto parse_args_with(Span call_site, F&& parser) const {
        return parse_all_with(tokens, call_site, std::forward<F>(parser), delim.span_close);
    }
    template <typename T>
    Result<T, Error> parse_args(Span call_site) const {
        return parse_args_with(call_site, [](ParseStream& in) { return in.template parse<T>(); });
    }

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const MetaList&, const MetaList&) = default;
};

struct MetaNameValue {
    MetaNameValue() = default;
    MetaNameValue(const MetaNameValue& other) = delete;
    MetaNameValue(MetaNameValue&& other) noexcept;
    MetaNameValue& operator=(const MetaNameValue& other) = delete;
    MetaNameValue& operator=(MetaNameValue&& other) noexcept;
    ~MetaNameValue();

    Path path;
    PunctSeq eq;
    MetaValue value;

    // `path = value`: any identifiers in the path; the value runs to the
    // next `,` outside its own brackets, or to the end. "expected `=`" after
    // the path, "expected an expression" for a missing value.
    static Result<MetaNameValue, Error> parse(ParseStream& input);
    void to_tokens(TokenStream& out) const;
    friend bool operator==(const MetaNameValue&, const MetaNameValue&) = default;
};

// `name = value, name = value,`: the commas kept, a trailing one allowed.
using NameValueList = Punctuated<MetaNameValue, ','>;

struct Meta {
    Meta() = default;
    // From one of the forms: a template, so that a unit compiles only the
    // ones it makes.
    template <typename Form>
    requires(Variant<Path, MetaList, MetaNameValue>::holds_type<Form>) explicit Meta(Form form)
        : value(std::move(form)) {}
    Meta(const Meta& other) = delete;
    Meta(Meta&& other) noexcept;
    Meta& operator=(const Meta& other) = delete;
    Meta& operator=(Meta&& other) noexcept;
    ~Meta();
    Variant<Path, MetaList, MetaNameValue> value;

    // A path, then a group, `= value`, or nothing; the whole stream
    // (an attribute's brackets) must be used.
    static Result<Meta, Error> parse(ParseStream& input);

    const Path& path() const;
    const MetaList* list() const { return tarvo::get_if<MetaList>(&value); }
    const MetaNameValue* name_value() const { return tarvo::get_if<MetaNameValue>(&value); }
    const Path* path_only() const { return tarvo::get_if<Path>(&value); }

    // The list form, or the error that a list was wanted:
    // "expected attribute arguments in parentheses: #[name(...)]" over the
    // path of `#[name]`; "expected parentheses: #[name(...)]" at the `=` of
    // `#[name = value]`. `prefix` is "#" or "#!".
    Result<const MetaList*, Error> require_list(std::string_view prefix = "#") const;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Meta&, const Meta&) = default;
};

enum class AttrStyle { Outer, Inner };

struct Attribute {
    Attribute() = default;
    Attribute(const Attribute& other) = delete;
    Attribute(Attribute&& other) noexcept;
    Attribute& operator=(const Attribute& other) = delete;
    Attribute& operator=(Attribute&& other) noexcept;
    ~Attribute();

    Punct pound;
    std::optional<Punct> bang;  // present for an inner attribute
    Delim bracket;
    Meta meta;

    AttrStyle style() const { return bang ? AttrStyle::Inner : AttrStyle::Outer; }
    const Path& path() const { return meta.path(); }
    // See Meta::require_list; the message names this attribute's style.
    Result<const MetaList*, Error> require_list() const;
    // The arguments in the attribute's delimiters, parsed as a whole stream,
    // or require_list()'s error.
    template <typename F>
    auto parse_args_with(Span call_site, F&& parser) const
        -> decltype(parser(std::declval<ParseStream&>())) {
        auto list = require_list();
        if (!list) return std::move(list).take_err();
        return list.value()->parse_args_with(call_site, std::forward<F>(parser));
    }

    // Every outer attribute here (`#[`), or every inner one (`#![`).
    static Result<std::vector<Attribute>, Error> parse_outer(ParseStream& input);
    static Result<std::vector<Attribute>, Error> parse_inner(ParseStream& input);
    // The same, appended to `out`.
    static Result<Unit, Error> parse_outer_into(ParseStream& input, std::vector<Attribute>& out);
    static Result<Unit, Error> parse_inner_into(ParseStream& input, std::vector<Attribute>& out);
    static bool peek_outer(const ParseStream& input);
    static bool peek_inner(const ParseStream& input);
    // One attribute of either style.
    static Result<Attribute, Error> parse(ParseStream& input);

    // An attribute of its own with the same tokens and parts.
    Attribute clone() const;

    void to_tokens(TokenStream& out) const;
    friend bool operator==(const Attribute&, const Attribute&) = default;
};

}  // namespace tarvo::syntax
