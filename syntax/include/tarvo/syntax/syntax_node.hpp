// The node shape of untyped syntax trees (tree.hpp): what the grammar
// records, when a caller attached a SyntaxNodes to the ParseStream.
#pragma once

#include <cstdint>

#include "tarvo/support/plain_vec.hpp"

namespace tarvo::syntax {

enum class NodeKind : std::uint16_t {
    // Expressions.
    ExprArray,
    ExprAssign,  // `=` and the compound assignments
    ExprAsync,
    ExprAwait,
    ExprBinary,
    ExprBlock,
    ExprBreak,
    ExprCall,
    ExprCast,
    ExprClosure,
    ExprConst,
    ExprContinue,
    ExprField,
    ExprForLoop,
    ExprGroup,
    ExprIf,
    ExprIndex,
    ExprInfer,
    ExprLet,
    ExprLit,
    ExprLoop,
    ExprMacro,
    ExprMatch,
    ExprMethodCall,
    ExprParen,
    ExprPath,
    ExprRange,
    ExprRawAddr,
    ExprReference,
    ExprRepeat,
    ExprReturn,
    ExprStruct,
    ExprTry,
    ExprTuple,
    ExprUnary,
    ExprUnsafe,
    ExprWhile,
    MatchArm,
    // Statements and blocks.
    Block,
    StmtLocal,
    StmtItem,
    StmtExpr,
    StmtMacro,
    StmtEmpty,
    // Patterns.
    PatIdent,
    PatLit,
    PatMacro,
    PatOr,
    PatParen,
    PatPath,
    PatRange,
    PatReference,
    PatRest,
    PatSlice,
    PatStruct,
    PatTuple,
    PatTupleStruct,
    PatTyped,
    PatWild,
    // Types.
    TypeArray,
    TypeBareFn,
    TypeGroup,
    TypeImplTrait,
    TypeInfer,
    TypeMacro,
    TypeNever,
    TypeParen,
    TypePath,
    TypePtr,
    TypeReference,
    TypeSlice,
    TypeTraitObject,
    TypeTuple,
};

// "ExprBinary", "PatOr", ...
const char* node_kind_name(NodeKind kind);

struct SyntaxNode {
    NodeKind kind;
    std::uint32_t begin;          // first TokenBuffer entry
    std::uint32_t end;            // one past the last entry
    std::uint32_t subtree_start;  // index of the first node of the subtree
};

// Where a construct starts: the node count and the token position then.
struct TreeMark {
    std::uint32_t nodes = 0;
    std::uint32_t token = 0;
};

// The nodes of one parse: plain values, in a PlainVec, so that no unit that
// includes the parser instantiates a list type for them.
class SyntaxNodes {
  public:
    std::uint32_t size() const { return static_cast<std::uint32_t>(nodes_.size()); }
    const SyntaxNode& operator[](std::uint32_t i) const { return nodes_[i]; }
    // Out of line (parse.cpp): only the parses that attach a tree record
    // nodes.
    void push(SyntaxNode node);
    void truncate(std::uint32_t size) {
        if (nodes_.size() > size) nodes_.truncate(size);
    }

  private:
    PlainVec<SyntaxNode> nodes_;
};

}  // namespace tarvo::syntax
