//! `#[get("/path")]` through syn and quote: parses the argument list (a path
//! literal, then `name = "..."`, `guard = "..."` and `wrap = "..."` options)
//! and the function, and emits the same tokens as the project's route
//! attribute. `#[identity]` hands its item back untouched.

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
