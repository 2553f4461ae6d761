#include <algorithm>

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

namespace {

std::string quoted(std::string_view text) {
    std::string s = "`";
    s += text;
    s += '`';
    return s;
}

}  // namespace

bool Lookahead::note(bool matched, std::string_view what) {
    if (std::find(expected_.begin(), expected_.end(), what) == expected_.end())
        expected_.emplace_back(what);
    return matched;
}

bool Lookahead::peek_keyword(std::string_view kw) {
    return note(input_.peek_keyword(kw), quoted(kw));
}

bool Lookahead::peek_punct(std::string_view marks) {
    return note(input_.peek_punct(marks), quoted(marks));
}

bool Lookahead::peek_group(Delimiter delimiter) {
    return note(input_.peek_group(delimiter), delimiter_name(delimiter));
}

Error Lookahead::error() const {
    if (expected_.empty()) {
        if (input_.is_empty()) return Error::at(input_.span(), "unexpected end of input");
        return Error::at(input_.span(), "unexpected token");
    }
    std::string message = "expected ";
    if (expected_.size() == 1) {
        message += expected_[0];
    } else if (expected_.size() == 2) {
        message += expected_[0] + " or " + expected_[1];
    } else {
        message += "one of ";
        for (std::size_t i = 0; i + 1 < expected_.size(); ++i) {
            if (i > 0) message += ", ";
            message += expected_[i];
        }
        message += " or " + expected_.back();
    }
    return input_.error(message);
}

}  // namespace tarvo::syntax
