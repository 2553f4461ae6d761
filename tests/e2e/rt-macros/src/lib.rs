//! The runtime's entry attributes of the framework stub: `main` and `test`
//! run an async function's body to completion on the runtime system named by
//! `system = "path"`, the way the code generator's `main` and `test` expect.

extern crate proc_macro;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

/// `#[main(system = "path")] async fn main() -> T { body }` becomes
/// `fn main() -> T { path::new().block_on(async move { body }) }`.
#[proc_macro_attribute]
pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {
    entry(args, item, false)
}

/// As `main`, for a test function, with the standard test attribute added.
#[proc_macro_attribute]
pub fn test(args: TokenStream, item: TokenStream) -> TokenStream {
    entry(args, item, true)
}

fn entry(args: TokenStream, item: TokenStream, test: bool) -> TokenStream {
    let system = match system_path(args) {
        Ok(system) => system,
        Err(error) => return error,
    };
    let mut trees: Vec<TokenTree> = item.clone().into_iter().collect();
    let body = match trees.pop() {
        Some(TokenTree::Group(body)) if body.delimiter() == Delimiter::Brace => body,
        other => {
            let span = other.map_or_else(Span::call_site, |t| t.span());
            return with_error(
                item,
                span,
                "the runtime's entry attribute expects a function with a body",
            );
        }
    };
    let is_ident =
        |t: &TokenTree, text: &str| matches!(t, TokenTree::Ident(i) if i.to_string() == text);
    let fn_span = trees
        .iter()
        .find(|t| is_ident(t, "fn"))
        .map_or_else(Span::call_site, |t| t.span());
    match trees.iter().position(|t| is_ident(t, "async")) {
        Some(position) => drop(trees.remove(position)),
        None => {
            return with_error(
                item,
                fn_span,
                "the `async` keyword is missing from the function declaration",
            )
        }
    }

    let mut out = TokenStream::new();
    if test {
        out.extend(
            "#[::core::prelude::v1::test]"
                .parse::<TokenStream>()
                .unwrap(),
        );
    }
    out.extend(trees);
    let mut call = system;
    call.extend("::new().block_on".parse::<TokenStream>().unwrap());
    let future: TokenStream = vec![
        TokenTree::Ident(Ident::new("async", Span::call_site())),
        TokenTree::Ident(Ident::new("move", Span::call_site())),
        TokenTree::Group(body),
    ]
    .into_iter()
    .collect();
    call.extend(Some(TokenTree::Group(Group::new(
        Delimiter::Parenthesis,
        future,
    ))));
    out.extend(Some(TokenTree::Group(Group::new(Delimiter::Brace, call))));
    out
}

/// The tokens of the path in `system = "path"`; the default system without arguments.
fn system_path(args: TokenStream) -> Result<TokenStream, TokenStream> {
    let trees: Vec<TokenTree> = args.into_iter().collect();
    let text = match trees.as_slice() {
        [] => return Ok("::tarvo_web::rt::System".parse().unwrap()),
        [TokenTree::Ident(key), TokenTree::Punct(eq), TokenTree::Literal(value)]
            if key.to_string() == "system" && eq.as_char() == '=' =>
        {
            value.to_string()
        }
        [first, ..] => {
            return Err(with_error(
                TokenStream::new(),
                first.span(),
                "expected `system = \"path\"`",
            ))
        }
    };
    match text.strip_prefix('"').and_then(|t| t.strip_suffix('"')) {
        Some(path) => path.parse().map_err(|_| {
            with_error(
                TokenStream::new(),
                trees[2].span(),
                "the system is not a path",
            )
        }),
        None => Err(with_error(
            TokenStream::new(),
            trees[2].span(),
            "expected a string literal",
        )),
    }
}

/// The item, followed by `::core::compile_error!("message")` at `span`.
fn with_error(item: TokenStream, span: Span, message: &str) -> TokenStream {
    let mut out = item;
    let mut tokens = vec![
        TokenTree::Punct(Punct::new(':', Spacing::Joint)),
        TokenTree::Punct(Punct::new(':', Spacing::Alone)),
        TokenTree::Ident(Ident::new("core", span)),
        TokenTree::Punct(Punct::new(':', Spacing::Joint)),
        TokenTree::Punct(Punct::new(':', Spacing::Alone)),
        TokenTree::Ident(Ident::new("compile_error", span)),
        TokenTree::Punct(Punct::new('!', Spacing::Alone)),
    ];
    let mut message = TokenTree::Literal(Literal::string(message));
    message.set_span(span);
    let mut group = Group::new(Delimiter::Brace, Some(message).into_iter().collect());
    group.set_span(span);
    tokens.push(TokenTree::Group(group));
    for token in &mut tokens {
        token.set_span(span);
    }
    out.extend(tokens);
    out
}
