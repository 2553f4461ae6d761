// Untyped syntax trees, recorded by the grammar only when asked for.
//
// The grammar (grammar.hpp) recognizes types, patterns, expressions and
// statements without building typed nodes. Tests and tools that want to see
// the shape of what was recognized parse with SyntaxTree::parse, which
// attaches a SyntaxNodes (syntax_node.hpp) to the ParseStream; every
// construct then appends one SyntaxNode: its kind and its range of
// TokenBuffer entries. Nodes are stored in post-order (children before their
// parent), so a node's subtree is the contiguous run
// [subtree_start, own index), and wrapping an operand that is already parsed
// (the left side of `a + b`, the receiver of `x.f()`) costs one push.
// Production parses attach nothing and pay one null test per construct.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tarvo/support/result.hpp"
#include "tarvo/syntax/cursor.hpp"
#include "tarvo/syntax/error.hpp"
#include "tarvo/syntax/syntax_node.hpp"

namespace tarvo::syntax {

class ParseStream;
class Check;

// A recognizer of the grammar (grammar.hpp), e.g. grammar::expr.
using Recognizer = Check (*)(ParseStream&);

// A whole token stream recognized with the tree recorded. It owns a copy of
// the stream and the buffer that node positions refer to.
class SyntaxTree {
  public:
    // Runs `recognize` over the whole of `tokens` (leftovers are
    // "unexpected token") with a tree attached.
    static Result<SyntaxTree, Error> parse(const TokenStream& tokens, Span call_site,
                                           Recognizer recognize);

    const SyntaxNodes& nodes() const { return *nodes_; }
    // The nodes that are no other node's children, in source order.
    std::vector<std::uint32_t> roots() const;
    // The direct children of node `i`, in source order.
    std::vector<std::uint32_t> children(std::uint32_t i) const;
    NodeKind kind(std::uint32_t i) const { return nodes()[i].kind; }
    // The token trees of node `i`.
    TokenStream tokens(std::uint32_t i) const;
    // The first node of kind `kind` in post-order (children before their
    // parents, in source order), or -1.
    long find(NodeKind kind) const;

    // The node's tokens with every operator-like node in parentheses, each
    // child in place of its tokens: "(a + (b * c))", "((f(a))(b))".
    std::string debug_structure(std::uint32_t i) const;
    // debug_structure of the roots, joined by spaces.
    std::string debug_structure() const;

  private:
    std::unique_ptr<TokenStream> tokens_;
    std::unique_ptr<TokenBuffer> buffer_;
    std::unique_ptr<SyntaxNodes> nodes_;
};

}  // namespace tarvo::syntax
