// Bracketed classes. The opening part ("^", leading "-" and a leading "]")
// is read first; the rest is a sequence of characters, ranges, escapes and
// POSIX classes. Set operations and nested classes are refused on sight.
#include "parser_impl.hpp"

namespace tarvo::regex {

namespace {

ast::ClassItem range_item(char32_t lo, char32_t hi) {
    ast::ClassItem item{ast::ClassItem::Kind::Range};
    item.lo = lo;
    item.hi = hi;
    return item;
}

// False when the name is none of the classes.
bool posix_kind(std::string_view name, ast::PosixKind& out) {
    using K = ast::PosixKind;
    static constexpr std::pair<std::string_view, K> kNames[] = {
        {"alnum", K::Alnum}, {"alpha", K::Alpha},   {"ascii", K::Ascii}, {"blank", K::Blank},
        {"cntrl", K::Cntrl}, {"digit", K::Digit},   {"graph", K::Graph}, {"lower", K::Lower},
        {"print", K::Print}, {"punct", K::Punct},   {"space", K::Space}, {"upper", K::Upper},
        {"word", K::Word},   {"xdigit", K::Xdigit},
    };
    for (const auto& [n, kind] : kNames) {
        if (n == name) {
            out = kind;
            return true;
        }
    }
    return false;
}

// A primitive standing alone in a class: a character or a Perl class.
Result<ast::ClassItem, ErrorKind> class_item(const Primitive& p) {
    if (p.kind == Primitive::Kind::Literal) return range_item(p.c, p.c);
    if (p.kind == Primitive::Kind::Perl) {
        ast::ClassItem item{ast::ClassItem::Kind::Perl};
        item.perl = p.perl;
        item.negated = p.negated;
        return item;
    }
    return err(ErrorKind::ClassEscapeInvalid);
}

}  // namespace

Result<ast::Node, ErrorKind> Parser::parse_bracket_class() {
    ast::Node cls;
    cls.kind = ast::Kind::Class;
    PlainVec<ast::ClassItem>& items = ast_.class_items;
    const std::size_t first = items.size();
    cls.first = static_cast<std::uint32_t>(first);
    if (!bump_and_bump_space()) return err(ErrorKind::ClassUnclosed);  // past '['
    if (ch() == '^') {
        cls.flag = true;  // negated
        if (!bump_and_bump_space()) return err(ErrorKind::ClassNegatedUnclosed);
    }
    while (ch() == '-') {
        items.push_back(range_item('-', '-'));
        if (!bump_and_bump_space()) return err(ErrorKind::ClassDashUnclosed);
    }
    if (items.size() == first && ch() == ']') {
        items.push_back(range_item(']', ']'));
        if (!bump_and_bump_space()) return err(ErrorKind::ClassBracketUnclosed);
    }
    while (true) {
        bump_space();
        if (eof()) return err(ErrorKind::ClassUnclosed);
        const char32_t c = ch();
        if (c == '[') {
            ast::ClassItem posix{ast::ClassItem::Kind::Posix};
            if (!maybe_parse_posix_class(posix)) return err(ErrorKind::ClassNested);
            items.push_back(posix);
            continue;
        }
        if (c == ']') {
            bump();
            cls.count = static_cast<std::uint32_t>(items.size() - first);
            return cls;
        }
        if (c == '&' && peek() == U'&') return err(ErrorKind::ClassIntersection);
        if (c == '-' && peek() == U'-') return err(ErrorKind::ClassDifference);
        if (c == '~' && peek() == U'~') return err(ErrorKind::ClassSymmetricDifference);
        TARVO_TRY(const ast::ClassItem item, parse_class_range());
        items.push_back(item);
    }
}

Result<Primitive, ErrorKind> Parser::parse_class_primitive() {
    if (ch() == '\\') return parse_escape();
    Primitive p{Primitive::Kind::Literal};
    p.c = ch();
    bump();
    return p;
}

// One item, or a range when a "-" follows that neither closes the class nor
// starts a difference.
Result<ast::ClassItem, ErrorKind> Parser::parse_class_range() {
    TARVO_TRY(const Primitive first, parse_class_primitive());
    bump_space();
    if (eof()) return err(ErrorKind::ClassNonEmptyUnclosed);
    const auto after_dash = peek_space();
    if (ch() != '-' || after_dash == U']' || after_dash == U'-') return class_item(first);
    if (!bump_and_bump_space()) return err(ErrorKind::ClassDashUnclosed);
    TARVO_TRY(const Primitive last, parse_class_primitive());
    if (first.kind != Primitive::Kind::Literal || last.kind != Primitive::Kind::Literal) {
        return err(ErrorKind::ClassRangeLiteral);
    }
    if (first.c > last.c) return err(ErrorKind::ClassRangeInvalid);
    return range_item(first.c, last.c);
}

// "[:name:]" or "[:^name:]" with a known name; anything else leaves the
// cursor at the "[" and is a nested class.
bool Parser::maybe_parse_posix_class(ast::ClassItem& item) {
    const std::size_t start = pos_;
    auto give_up = [&] {
        pos_ = start;
        return false;
    };
    if (!bump() || ch() != ':') return give_up();
    if (!bump()) return give_up();
    bool negated = false;
    if (ch() == '^') {
        negated = true;
        if (!bump()) return give_up();
    }
    const std::size_t name_start = pos_;
    while (ch() != ':' && bump()) {
    }
    if (eof()) return give_up();
    const std::string_view name = text_.substr(name_start, pos_ - name_start);
    if (!bump_if(":]")) return give_up();
    ast::PosixKind kind;
    if (!posix_kind(name, kind)) return give_up();
    item.kind = ast::ClassItem::Kind::Posix;
    item.posix = kind;
    item.negated = negated;
    return true;
}

}  // namespace tarvo::regex
