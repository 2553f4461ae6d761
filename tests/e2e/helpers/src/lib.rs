//! Attributes for fixtures that need tokens the lexer never makes, so that
//! they reach the code generator the way other macros' output would.

extern crate proc_macro;

use proc_macro::{Group, Literal, TokenStream, TokenTree};

/// Replaces every identifier `MINUS_FIVE` in the item, at any depth, by one
/// literal token `-5i32` (a negative literal, as only macros make them).
#[proc_macro_attribute]
pub fn negative_literals(_args: TokenStream, item: TokenStream) -> TokenStream {
    replace(item)
}

fn replace(stream: TokenStream) -> TokenStream {
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Ident(ident) if ident.to_string() == "MINUS_FIVE" => {
                let mut literal = Literal::i32_suffixed(-5);
                literal.set_span(ident.span());
                TokenTree::Literal(literal)
            }
            TokenTree::Group(group) => {
                let mut new = Group::new(group.delimiter(), replace(group.stream()));
                new.set_span(group.span());
                TokenTree::Group(new)
            }
            other => other,
        })
        .collect()
}
