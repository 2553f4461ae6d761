//! Route attributes the way a syn-based macro crate writes them: parse the
//! path literal and the function, emit a unit struct that registers one
//! resource. It exists to be built, as the yardstick of the bridge's build
//! cost, not to match the bridge's output in every detail.

use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, Ident, ItemFn, LitStr};

fn route(guard: &str, args: TokenStream, item: TokenStream) -> TokenStream {
    let path = parse_macro_input!(args as LitStr);
    let func = parse_macro_input!(item as ItemFn);
    if func.sig.asyncness.is_none() {
        return syn::Error::new_spanned(&func.sig.fn_token, "a handler must be async")
            .to_compile_error()
            .into();
    }
    let name = &func.sig.ident;
    let name_text = name.to_string();
    let guard = Ident::new(guard, proc_macro2::Span::call_site());
    quote! {
        #[allow(non_camel_case_types, missing_docs)]
        pub struct #name;
        impl ::tarvo_web::dev::HttpServiceFactory for #name {
            fn register(self, __config: &mut ::tarvo_web::dev::AppService) {
                #func
                let __resource = ::tarvo_web::Resource::new(#path)
                    .name(#name_text)
                    .guard(::tarvo_web::guard::#guard())
                    .to(#name);
                ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
            }
        }
    }
    .into()
}

#[proc_macro_attribute]
pub fn get(args: TokenStream, item: TokenStream) -> TokenStream {
    route("Get", args, item)
}

#[proc_macro_attribute]
pub fn post(args: TokenStream, item: TokenStream) -> TokenStream {
    route("Post", args, item)
}

#[proc_macro_attribute]
pub fn put(args: TokenStream, item: TokenStream) -> TokenStream {
    route("Put", args, item)
}

#[proc_macro_attribute]
pub fn delete(args: TokenStream, item: TokenStream) -> TokenStream {
    route("Delete", args, item)
}

#[proc_macro_attribute]
pub fn patch(args: TokenStream, item: TokenStream) -> TokenStream {
    route("Patch", args, item)
}
