// Punctuated<T, Sep>: a list of nodes with the separators between them kept
// as parsed (spans and all), so that it prints back as written, a trailing
// separator included.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

template <typename T, char Sep = ','>
class Punctuated {
  public:
    struct Pair {
        T value;
        std::optional<Punct> sep;  // absent only after the last value
    };

    // Values separated by Sep up to the end of `input`, a trailing Sep
    // allowed. `parse_value(input)` gives Result<T, Error>.
    template <typename F>
    static Result<Punctuated, Error> parse_terminated_with(ParseStream& input, F&& parse_value) {
        Punctuated list;
        while (!input.is_empty()) {
            auto value = parse_value(input);
            if (!value) return std::move(value).take_err();
            list.pairs_.push_back(Pair{std::move(value).value(), std::nullopt});
            if (input.is_empty()) break;
            auto sep = input.parse_punct(std::string_view(&kSep, 1));
            if (!sep) return std::move(sep).take_err();
            list.pairs_.back().sep = sep.value().marks[0];
        }
        return list;
    }
    static Result<Punctuated, Error> parse_terminated(ParseStream& input) {
        return parse_terminated_with(input, [](ParseStream& in) { return in.template parse<T>(); });
    }

    // One or more values separated by Sep; stops after a value that no Sep
    // follows. No trailing separator.
    template <typename F>
    static Result<Punctuated, Error> parse_separated_nonempty_with(ParseStream& input,
                                                                   F&& parse_value) {
        Punctuated list;
        for (;;) {
            auto value = parse_value(input);
            if (!value) return std::move(value).take_err();
            list.pairs_.push_back(Pair{std::move(value).value(), std::nullopt});
            auto sep = input.eat_punct(std::string_view(&kSep, 1));
            if (!sep) break;
            list.pairs_.back().sep = sep->marks[0];
        }
        return list;
    }

    bool empty() const { return pairs_.empty(); }
    std::size_t size() const { return pairs_.size(); }
    const T& operator[](std::size_t i) const { return pairs_[i].value; }
    T& operator[](std::size_t i) { return pairs_[i].value; }
    const std::vector<Pair>& pairs() const { return pairs_; }
    std::vector<Pair>& pairs() { return pairs_; }
    bool trailing_sep() const { return !pairs_.empty() && pairs_.back().sep.has_value(); }

    // Appends a value; when the last value has no separator yet, one is made
    // at `sep_span` first.
    void push(T value, Span sep_span) {
        if (!pairs_.empty() && !pairs_.back().sep)
            pairs_.back().sep = Punct{kSep, Spacing::Alone, sep_span};
        pairs_.push_back(Pair{std::move(value), std::nullopt});
    }

    void to_tokens(TokenStream& out) const {
        for (const auto& p : pairs_) {
            syntax::to_tokens(p.value, out);
            if (p.sep) out.push(*p.sep);
        }
    }

    friend bool operator==(const Punctuated&, const Punctuated&) = default;

  private:
    static constexpr char kSep = Sep;
    std::vector<Pair> pairs_;
};

}  // namespace tarvo::syntax
