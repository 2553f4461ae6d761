/*
 * Answers peeks on a stream while remembering what was asked for, so that a parser which finds no
 * branch to take can name the alternatives it tried. The peeks pass their answer through note,
 * which records the name in expected_ whether or not it matched, and error() builds one message
 * from the record. Peeks must therefore come before error(), and their order is the order in the
 * message.
 */
#include <vector>

#include "tarvo/syntax/parse.hpp"

namespace tarvo::syntax {

namespace {

std::string quoted(std::string_view text) {
    std::string s = "`";
    s += text;
    s += '`';
    return s;
}

// The names in `expected`, each ended by a NUL, in order.
std::vector<std::string_view> lookahead_names(std::string_view expected) {
    std::vector<std::string_view> out;
    while (!expected.empty()) {
        std::size_t end = expected.find('\0');
        out.push_back(expected.substr(0, end));
        // The NUL must be there: with end at npos, end + 1 wraps to 0 and the loop would not
        // advance.
        expected.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

bool Lookahead::note(bool matched, std::string_view what) {
    for (std::string_view name : lookahead_names(expected_))
        if (name == what) return matched;
    // Reached only for a new name, so asking twice lists it once.
    expected_.append(what);
    expected_.push_back('\0');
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
    std::vector<std::string_view> expected = lookahead_names(expected_);
    if (expected.empty()) {
        if (input_.is_empty()) return Error::at(input_.span(), "unexpected end of input");
        return Error::at(input_.span(), "unexpected token");
    }
    std::string message = "expected ";
    if (expected.size() == 1) {
        message += expected[0];
    } else if (expected.size() == 2) {
        message += expected[0];
        message += " or ";
        message += expected[1];
    } else {
        // Three names a, b, c give "expected one of a, b or c".
        message += "one of ";
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            if (i > 0) message += ", ";
            message += expected[i];
        }
        message += " or ";
        message += expected.back();
    }
    return input_.error(message);
}

}  // namespace tarvo::syntax
