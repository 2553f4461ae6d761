// The HTTP methods a route answers to: the nine standard ones, for which the
// framework has ready-made guards, and custom ones written out by the user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/support/result.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/lit.hpp"
#include "tarvo/tokens/token.hpp"

namespace tarvo::syntax {
struct Path;
}

namespace tarvo::codegen::route {

using syntax::Span;
using syntax::TokenStream;

// One of the nine standard methods. A struct around the enumeration so that
// the operations read as MethodType::parse(...) and method.as_str().
struct MethodType {
    // Declared in lookup order: every name search tries them in this order.
    enum Value : std::uint8_t { Get, Post, Put, Delete, Head, Connect, Options, Trace, Patch };
    static constexpr std::array<Value, 9> kAll = {Get,     Post,    Put,   Delete, Head,
                                                  Connect, Options, Trace, Patch};

    Value value = Get;

    constexpr MethodType(Value v) : value(v) {}  // NOLINT: a method is its value

    // The method whose attribute is this path: a lone lower-case identifier
    // such as `get`; anything longer, qualified or generic names none.
    static std::optional<MethodType> from_path(const syntax::Path& path);
    // The method whose attribute name is exactly `name` ("get" ... "patch").
    static std::optional<MethodType> from_attribute_name(std::string_view name);

    // The method whose HTTP string is exactly `text` ("GET" ... "PATCH"),
    // or the uppercase message.
    static Result<MethodType, std::string> parse(std::string_view text);

    // The method named by a string literal's value, or the uppercase message
    // at the literal.
    static Result<MethodType, syntax::Error> from_literal(const syntax::LitStr& lit);

    // The framework's guard name: "Get" ... "Patch".
    std::string_view as_str() const;
    // The lower-case attribute name: "get" ... "patch".
    std::string_view attribute_name() const;
    // The HTTP method string: "GET" ... "PATCH".
    std::string_view http_name() const;

    // The guard name as one identifier at `call_site`.
    void to_tokens(TokenStream& out, Span call_site) const;

    friend bool operator==(MethodType, MethodType) = default;
};

// "HTTP method must be uppercase: `TEXT`".
std::string uppercase_message(std::string_view text);

// A route's method: a standard one, or a custom one kept as the user's own
// literal token (quote style, escapes, suffix and span). Two fields and a
// flag rather than a variant: its copies, moves and drops are then those of
// a literal, with no alternative to dispatch on at every step.
class MethodTypeExt {
  public:
    struct Standard {
        MethodType method;
    };
    struct Custom {
        syntax::LitStr literal;
    };

    MethodTypeExt() = default;
    MethodTypeExt(Standard s) : method_(s.method) {}  // NOLINT: either kind is a method
    MethodTypeExt(Custom c) : literal_(std::move(c.literal)), custom_(true) {}  // NOLINT

    static MethodTypeExt standard(MethodType m) { return {Standard{m}}; }

    // A standard method when the value names one; otherwise a custom method
    // when the value is one or more capital letters A to Z; otherwise the
    // uppercase message at the literal.
    static Result<MethodTypeExt, syntax::Error> from_literal(const syntax::LitStr& lit);

    const MethodType* as_standard() const { return custom_ ? nullptr : &method_; }
    const syntax::LitStr* as_custom() const { return custom_ ? &literal_ : nullptr; }

    // The guards as tokens serve only custom methods and sets of several
    // (the emission writes one standard method's guard as text): cold, so
    // that they are compiled for size.
    // ".guard(GUARD)".
    [[gnu::cold]] TokenStream to_tokens_single_guard(Span call_site) const;
    // ".guard(::tarvo_web::guard::Any(GUARD) LINK...)"; panics on an empty chain.
    [[gnu::cold]] TokenStream to_tokens_multi_guard(const std::vector<TokenStream>& or_chain,
                                                    Span call_site) const;
    // ".or(GUARD)".
    [[gnu::cold]] TokenStream to_tokens_multi_guard_or_chain(Span call_site) const;

    // Standard methods compare by method, custom ones by the literal's source
    // text; spans play no part.
    friend bool operator==(const MethodTypeExt& a, const MethodTypeExt& b);

  private:
    syntax::LitStr literal_;  // a custom method's; empty for a standard one
    MethodType method_ = MethodType::Get;
    bool custom_ = false;
};

}  // namespace tarvo::codegen::route

template <>
struct std::hash<tarvo::codegen::route::MethodType> {
    std::size_t operator()(tarvo::codegen::route::MethodType m) const noexcept {
        return std::hash<std::uint8_t>{}(m.value);
    }
};

template <>
struct std::hash<tarvo::codegen::route::MethodTypeExt> {
    std::size_t operator()(const tarvo::codegen::route::MethodTypeExt& m) const noexcept;
};

namespace tarvo::codegen::route {

// The methods of one route, each once. Iteration follows insertion order,
// which keeps the generated guards the same from one build to the next. A
// route names a handful of methods at most: a scan finds them faster than a
// hash set would, and keeps the hash table's code out of every unit.
class MethodSet {
  public:
    // False (and no change) when an equal method is already there.
    bool insert(MethodTypeExt method);
    bool contains(const MethodTypeExt& method) const;

    bool empty() const { return order_.empty(); }
    std::size_t size() const { return order_.size(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }
    const MethodTypeExt& operator[](std::size_t i) const { return order_[i]; }

  private:
    std::vector<MethodTypeExt> order_;
};

}  // namespace tarvo::codegen::route
