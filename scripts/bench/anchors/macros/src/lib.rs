//! `#[get("/path")]` through syn and quote: parses the argument list (a path
//! literal, then `name = "..."`, `guard = "..."` and `wrap = "..."` options)
//! and the function, and emits the same tokens as the project's route
//! attribute. `#[identity]` hands its item back untouched; `#[emit_only]` makes
//! the same code with no parsing at all.

use proc_macro::TokenStream;
use quote::{format_ident, quote};
use syn::{parse_macro_input, AttributeArgs, ItemFn, Lit, LitStr, Meta, NestedMeta};

#[proc_macro_attribute]
pub fn identity(_args: TokenStream, item: TokenStream) -> TokenStream {
    item
}

#[proc_macro_attribute]
pub fn get(args: TokenStream, item: TokenStream) -> TokenStream {
    let args = parse_macro_input!(args as AttributeArgs);
    let mut path: Option<LitStr> = None;
    let mut resource_name: Option<LitStr> = None;
    let mut guards = Vec::new();
    let mut wrappers = Vec::new();
    for arg in args {
        match arg {
            NestedMeta::Lit(Lit::Str(lit)) if path.is_none() => path = Some(lit),
            NestedMeta::Meta(Meta::NameValue(nv)) => {
                let lit = match nv.lit {
                    Lit::Str(lit) => lit,
                    other => {
                        return syn::Error::new_spanned(other, "expected a string literal")
                            .to_compile_error()
                            .into()
                    }
                };
                if nv.path.is_ident("name") {
                    resource_name = Some(lit);
                } else if nv.path.is_ident("guard") {
                    guards.push(lit.parse::<syn::Path>().unwrap());
                } else if nv.path.is_ident("wrap") {
                    wrappers.push(lit.parse::<syn::Expr>().unwrap());
                } else {
                    return syn::Error::new_spanned(nv.path, "unknown attribute")
                        .to_compile_error()
                        .into();
                }
            }
            other => {
                return syn::Error::new_spanned(other, "unknown attribute")
                    .to_compile_error()
                    .into()
            }
        }
    }
    let path = match path {
        Some(path) => path,
        None => {
            return syn::Error::new(proc_macro2::Span::call_site(), "missing path")
                .to_compile_error()
                .into()
        }
    };
    let ast = parse_macro_input!(item as ItemFn);
    let name = ast.sig.ident.clone();
    let resource_name = resource_name
        .map(|lit| lit.value())
        .unwrap_or_else(|| name.to_string());
    let docs: Vec<_> = ast
        .attrs
        .iter()
        .filter(|attr| attr.path.is_ident("doc"))
        .collect();
    let method = format_ident!("Get");
    let stream = quote! {
        #(#docs)*
        #[allow(non_camel_case_types, missing_docs)]
        pub struct #name;
        impl ::tarvo_web::dev::HttpServiceFactory for #name {
            fn register(self, __config: &mut tarvo_web::dev::AppService) {
                #ast
                let __resource = ::tarvo_web::Resource::new(#path)
                    .name(#resource_name)
                    .guard(::tarvo_web::guard::#method())
                    #(.guard(::tarvo_web::guard::fn_guard(#guards)))*
                    .to(#name)
                    #(.wrap(#wrappers))*;
                ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
            }
        }
    };
    stream.into()
}

/// The same code with the least work that a macro can do: no parsing, the
/// handler's name taken as the identifier after `fn`, every output token made
/// directly, the item and the arguments passed on whole. What is left is what
/// the compiler spends on making the output's tokens: the floor of any macro
/// that emits this code.
#[proc_macro_attribute]
pub fn emit_only(args: TokenStream, item: TokenStream) -> TokenStream {
    use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenTree};
    let mut name = None;
    let mut after_fn = false;
    for tree in item.clone() {
        if let TokenTree::Ident(ident) = tree {
            if after_fn {
                name = Some(ident);
                break;
            }
            after_fn = ident.to_string() == "fn";
        }
    }
    let name = name.expect("a function");
    let span = Span::call_site();
    let id = |s: &str| TokenTree::Ident(Ident::new(s, span));
    let p = |c: char, joint: bool| {
        let spacing = if joint {
            Spacing::Joint
        } else {
            Spacing::Alone
        };
        TokenTree::Punct(Punct::new(c, spacing))
    };
    let g = |d: Delimiter, trees: Vec<TokenTree>| {
        TokenTree::Group(Group::new(d, trees.into_iter().collect()))
    };
    let path = |out: &mut Vec<TokenTree>, global: bool, segments: &[&str]| {
        for (i, s) in segments.iter().enumerate() {
            if global || i > 0 {
                out.push(p(':', true));
                out.push(p(':', false));
            }
            out.push(id(s));
        }
    };
    let mut chain = Vec::new();
    chain.push(id("let"));
    chain.push(id("__resource"));
    chain.push(p('=', false));
    path(&mut chain, true, &["tarvo_web", "Resource", "new"]);
    chain.push(g(Delimiter::Parenthesis, args.into_iter().collect()));
    chain.push(p('.', false));
    chain.push(id("name"));
    let lit = Literal::string(&name.to_string());
    chain.push(g(Delimiter::Parenthesis, vec![TokenTree::Literal(lit)]));
    chain.push(p('.', false));
    chain.push(id("guard"));
    let mut guard = Vec::new();
    path(&mut guard, true, &["tarvo_web", "guard", "Get"]);
    guard.push(g(Delimiter::Parenthesis, Vec::new()));
    chain.push(g(Delimiter::Parenthesis, guard));
    chain.push(p('.', false));
    chain.push(id("to"));
    chain.push(g(
        Delimiter::Parenthesis,
        vec![TokenTree::Ident(name.clone())],
    ));
    chain.push(p(';', false));
    path(
        &mut chain,
        true,
        &["tarvo_web", "dev", "HttpServiceFactory", "register"],
    );
    chain.push(g(
        Delimiter::Parenthesis,
        vec![id("__resource"), p(',', false), id("__config")],
    ));
    chain.push(p(';', false));
    let mut body: TokenStream = item;
    body.extend(chain);
    let mut register = vec![id("fn"), id("register")];
    let mut params = vec![id("self"), p(',', false), id("__config"), p(':', false)];
    params.push(p('&', false));
    params.push(id("mut"));
    path(&mut params, false, &["tarvo_web", "dev", "AppService"]);
    register.push(g(Delimiter::Parenthesis, params));
    register.push(TokenTree::Group(Group::new(Delimiter::Brace, body)));
    let mut out = vec![p('#', false)];
    out.push(g(
        Delimiter::Bracket,
        vec![
            id("allow"),
            g(
                Delimiter::Parenthesis,
                vec![
                    id("non_camel_case_types"),
                    p(',', false),
                    id("missing_docs"),
                ],
            ),
        ],
    ));
    out.push(id("pub"));
    out.push(id("struct"));
    out.push(TokenTree::Ident(name.clone()));
    out.push(p(';', false));
    out.push(id("impl"));
    path(&mut out, true, &["tarvo_web", "dev", "HttpServiceFactory"]);
    out.push(id("for"));
    out.push(TokenTree::Ident(name));
    out.push(g(Delimiter::Brace, register));
    out.into_iter().collect()
}
