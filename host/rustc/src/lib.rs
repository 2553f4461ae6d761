//! The attribute macros of the Tarvo Web framework.
//!
//! Applications use them through the framework, which re-exports them:
//! `#[tarvo_web::get("/")]`, or `use tarvo_web::get;` and `#[get("/")]`.
//!
//! This crate is a thin bridge. Each macro hands its two token streams (the
//! attribute's arguments and the item) to the C++ code-generation core
//! through one C interface and gives the compiler the core's answer: the
//! output stream, or, when the core refused the input (a malformed route
//! path pattern), a panic with the core's message, which the compiler
//! reports as the failure of the macro.

extern crate proc_macro;

mod ffi;
mod wire;

use proc_macro::TokenStream;

const FLAGS: u32 = if cfg!(feature = "rebuild-tokens") {
    ffi::NO_REFERENCES
} else {
    0
};

/// Runs the core's entry at table position `entry` on one attribute call.
fn expand(entry: u32, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut table = wire::SpanTable::new();
    let args = table.encode(args);
    let item = table.encode(item);
    match ffi::expand(entry, FLAGS, &args, &item) {
        ffi::Answer::Tokens(buffer) => match table.decode(buffer.bytes()) {
            Ok(stream) => stream,
            Err(what) => panic!(
                "tarvo-web-codegen: the C++ core answered with a malformed token stream: {}",
                what
            ),
        },
        ffi::Answer::Panic(message) => panic!("{}", message),
    }
}

/// Declares the macros in the order of the core's macro table; the number is
/// the table position that the core is called with.
macro_rules! attribute_macros {
    ($($(#[doc = $doc:literal])* $position:literal $name:ident;)*) => {
        $(
            $(#[doc = $doc])*
            #[proc_macro_attribute]
            pub fn $name(args: TokenStream, item: TokenStream) -> TokenStream {
                expand($position, args, item)
            }
        )*

        #[cfg(test)]
        const TABLE: &[(u32, &str)] = &[$(($position, stringify!($name))),*];
    };
}

attribute_macros! {
    /// A route with any set of methods: `#[route("/path", method = "GET", method = "HEAD")]`;
    /// custom upper-case methods such as `method = "PURGE"` are allowed. Also takes the
    /// options `name = "..."`, `guard = "function_path"` and `wrap = "middleware expression"`.
    0 route;
    /// Several method attributes stacked on one handler, each registering its own route:
    /// `#[routes] #[get("/a")] #[post("/b")] async fn handler() -> impl Responder`.
    1 routes;
    /// A GET route: `#[get("/path")]`, with the options `name`, `guard` and `wrap`.
    2 get;
    /// A POST route: `#[post("/path")]`, with the options `name`, `guard` and `wrap`.
    3 post;
    /// A PUT route: `#[put("/path")]`, with the options `name`, `guard` and `wrap`.
    4 put;
    /// A DELETE route: `#[delete("/path")]`, with the options `name`, `guard` and `wrap`.
    5 delete;
    /// A HEAD route: `#[head("/path")]`, with the options `name`, `guard` and `wrap`.
    6 head;
    /// A CONNECT route: `#[connect("/path")]`, with the options `name`, `guard` and `wrap`.
    7 connect;
    /// An OPTIONS route: `#[options("/path")]`, with the options `name`, `guard` and `wrap`.
    8 options;
    /// A TRACE route: `#[trace("/path")]`, with the options `name`, `guard` and `wrap`.
    9 trace;
    /// A PATCH route: `#[patch("/path")]`, with the options `name`, `guard` and `wrap`.
    10 patch;
    /// A path prefix for every route attribute on the functions of a module:
    /// `#[scope("/api")] mod api { #[get("/users")] async fn users() -> ... }`.
    11 scope;
    /// The application's async entry point: `#[main] async fn main()`, run on the
    /// framework's runtime.
    12 main;
    /// An async test run on the framework's runtime: `#[test] async fn works()`.
    13 test;
}

#[cfg(test)]
mod tests {
    use super::TABLE;

    #[test]
    fn macros_follow_the_cores_table() {
        let names = crate::ffi::entry_names();
        let ours: Vec<&str> = TABLE.iter().map(|(_, name)| *name).collect();
        assert_eq!(names, ours);
        for (i, (position, _)) in TABLE.iter().enumerate() {
            assert_eq!(*position as usize, i);
        }
    }
}
