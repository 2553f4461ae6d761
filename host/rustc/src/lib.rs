//! The attribute macros of the Tarvo Web framework.
//!
//! Applications use them through the framework, which re-exports them:
//! `#[tarvo_web::get("/")]`, or `use tarvo_web::get;` and `#[get("/")]`.
//!
//! | macro | on | what it does |
//! |---|---|---|
//! | [`get`], [`post`], [`put`], [`delete`], [`head`], [`connect`], [`options`], [`trace`], [`patch`] | a handler function | one route with that method |
//! | [`route`] | a handler function | one route with the methods of its `method` options, custom ones included |
//! | [`routes`] | a handler function | one route per method attribute stacked under it |
//! | [`scope`] | a module | puts a path prefix in front of the routes of the functions in it |
//! | [`main`] | `async fn main` | runs the application's entry point on the framework's runtime |
//! | [`test`] | an `async fn` test | runs the test on the framework's runtime |
//!
//! The examples compile and run as this crate's documentation tests, against
//! the stub of the framework in the repository's `tests/e2e/framework`: it
//! has the framework's names and an in-process `App` that the examples send
//! requests to with `tarvo_web::test::call`.
//!
//! # What a route attribute makes of a handler
//!
//! ```
//! use tarvo_web::{get, web, App, Responder};
//!
//! #[get("/user/{id}")]
//! async fn user(id: web::Path<u32>) -> impl Responder {
//!     format!("user {id}")
//! }
//!
//! #[tarvo_web::main]
//! async fn main() {
//!     // `user` is now a service: a unit struct that registers the route.
//!     let app = App::new().service(user);
//!     let res = tarvo_web::test::call(&app, "GET", "/user/7").await;
//!     assert_eq!(res.body(), "user 7");
//!     assert_eq!(app.url_for("user"), Some("/user/{id}"));
//! }
//! ```
//!
//! The attribute replaces the function by a public unit struct of the same
//! name that implements the framework's `dev::HttpServiceFactory`, so it is
//! registered with `App::service(user)`; the function itself lives on inside
//! the struct's `register`. Doc comments on the handler are copied to the
//! struct. The handler must declare a return type (any type the framework
//! can turn into a response: `-> impl Responder`, `-> HttpResponse`,
//! `-> String`, `-> ()`); it need not be `async`, and its parameters are the
//! framework's extractors, not looked at here.
//!
//! # Route options
//!
//! Every route attribute takes the path pattern first, then options in any
//! order, separated by commas (a trailing comma is allowed). Every value is
//! a string literal.
//!
//! | option | value | default | repeat |
//! |---|---|---|---|
//! | `name = "..."` | the resource name (`App::url_for`, URL generation) | the handler function's name | the last one wins |
//! | `guard = "path"` | the path of a guard function (below) | no extra guard | each adds a guard; all must accept |
//! | `wrap = "expr"` | an expression that makes middleware, such as `"Logger::default()"` | no middleware | each adds a `.wrap(expr)`, in the order written |
//! | `method = "GET"` | [`route`] only: an HTTP method in upper case, standard (`GET` ... `PATCH`) or custom (`PURGE`, `PROPFIND`: capital letters only) | none: at least one is required | each adds a method; the same one twice is an error |
//!
//! A guard function takes the framework's guard context and answers whether
//! the route may serve the request:
//!
//! ```
//! use tarvo_web::guard::GuardContext;
//! use tarvo_web::{get, App, HttpResponse};
//!
//! fn is_json(ctx: &GuardContext<'_>) -> bool {
//!     ctx.header("content-type") == Some("application/json")
//! }
//!
//! #[get("/data", guard = "is_json", name = "data")]
//! async fn data() -> HttpResponse {
//!     HttpResponse::Ok().body("{}")
//! }
//!
//! #[tarvo_web::main]
//! async fn main() {
//!     let app = App::new().service(data);
//!     assert_eq!(tarvo_web::test::call(&app, "GET", "/data").await.status(), 404);
//! }
//! ```
//!
//! The guard path and the middleware expression are Rust code inside a
//! string: they are resolved where the handler is written, and compiler
//! errors about them (an unknown function, a type mismatch) point at the
//! string. The method guard always comes first, then the `guard` options,
//! then the `wrap` options, however the options are ordered.
//!
//! # Path patterns
//!
//! | written | matches |
//! |---|---|
//! | `/users` | exactly that text |
//! | `/user/{id}` | a dynamic segment: one or more characters except `/` |
//! | `/user/{id:\d+}` | a segment that the regular expression `\d+` matches (in a Rust string the backslash is doubled, or write `r"/user/{id:\d+}"`) |
//! | `/files/{tail}*` | a tail segment at the very end: the rest of the path, `/` included |
//!
//! Names start with a letter or `_` and go on with letters, digits, `_`,
//! `.`, `[` or `]`; each appears once; at most 16 dynamic segments. The
//! pattern is checked while the program compiles: a malformed one fails the
//! build at its attribute with `custom attribute panicked` and the reason.
//! The whole language, the expression syntax that custom segments accept and
//! every refusal are described in `docs/path-patterns.md` in the repository.
//!
//! # Errors and what fixes them
//!
//! A refused path pattern stops the build with `custom attribute panicked`
//! and the pattern parser's message:
//!
//! | message | fix |
//! |---|---|
//! | `pattern "{id" contains malformed dynamic segment` | close the segment: `{id}` |
//! | `custom regex is not supported for tail match` | a tail segment takes no expression: `{tail}*` |
//! | `Only 16 dynamic segments are allowed, provided: N` | use fewer segments |
//! | `Wrong path pattern: "..." empty capture group names are not allowed` | name the segment: `{id}`, not `{}` |
//! | `Wrong path pattern: "..." invalid group name` | a name of letters, digits and `_` that starts with a letter or `_` |
//! | `Wrong path pattern: "..." duplicate capture group name` | every segment name once |
//! | `Wrong path pattern: "..."` and the expression engine's reason | fix the custom expression |
//!
//! ```compile_fail
//! #[tarvo_web::get("/user/{id")] // pattern "{id" contains malformed dynamic segment
//! async fn user() -> &'static str { "" }
//! # fn main() {}
//! ```
//!
//! Every other mistake leaves the item in place and is reported at the
//! offending token:
//!
//! | message | cause | fix |
//! |---|---|---|
//! | `expected string literal`, then `invalid service definition, expected #[<method>("<path>")]` | no path, or the path is not a string literal (`#[get]`, `#[get(PATH)]`, `#[get(path = "/x")]`) | `#[get("/x")]` |
//! | `Multiple paths specified! There should be only one.` | a second literal after the path | one path per attribute; use [`routes`] for several |
//! | `unexpected token` | something after the path without a comma, or after the arguments | separate options with commas |
//! | `Unknown attribute key is specified; allowed: guard, method and wrap` | an option other than `name`, `guard`, `wrap` and `method` (the message leaves out `name`, which is accepted all the same) | check the spelling: the option names are lower case |
//! | `Attribute name expects literal string` | `name = ident` or a number | `name = "..."` |
//! | `Attribute guard expects literal string` | `guard = my_guard` | `guard = "my_guard"` |
//! | `Attribute wrap expects type` | `wrap = Logger::default()` | `wrap = "Logger::default()"` |
//! | `Attribute method expects literal string` | `method = GET` | `method = "GET"` |
//! | `` HTTP method forbidden here; to handle multiple methods, use `route` instead `` | a `method` option on a method attribute (`#[get(.., method = "POST")]`) | `#[route("/x", method = "GET", method = "POST")]` |
//! | `` HTTP method must be uppercase: `get` `` | a method that is not all capital letters | `method = "GET"` |
//! | `` HTTP method defined more than once: `GET` `` | the same method twice | name each method once |
//! | `` The #[route(..)] macro requires at least one `method` attribute `` | [`route`] without `method` | add `method = "GET"`, or use [`get`] |
//! | `Function has no return type. Cannot be used as handler` | a handler without `->` | declare it: `-> impl Responder`, `-> HttpResponse` |
//! | `` expected `fn` `` and the like | a route attribute on something that is not a function | put it on a handler function |
//! | `` The #[routes] macro requires at least one `#[<method>(..)]` attribute. `` | [`routes`] with no method attribute under it | stack `#[get("/a")]` and the like under `#[routes]` |
//! | `expected attribute arguments in parentheses: #[get(...)]` | a stacked `#[get]` without a path under [`routes`] | `#[get("/a")]` |
//! | `missing arguments for scope macro, expected: #[scope("/prefix")]` | `#[scope]` | `#[scope("/api")]` |
//! | `argument to scope macro is not a string literal, expected: #[scope("/prefix")]` | `#[scope(prefix = "/api")]`, two literals | one string literal |
//! | `scopes should not have trailing slashes; see https://tarvo.rs/docs/scopes#avoid-trailing-slashes` | `#[scope("/api/")]` or `#[scope("/")]` | `#[scope("/api")]`, or no scope for the root |
//! | `#[scope] macro must be attached to a module` | [`scope`] on a function or a struct | put it on a `mod` |
//! | `cannot parse string into token stream` | a `guard` or `wrap` string that is not Rust tokens (an unclosed quote) | write the path or expression as in code |
//!
//! ```compile_fail
//! #[tarvo_web::route("/items")] // requires at least one `method` attribute
//! async fn items() -> &'static str { "" }
//! # fn main() {}
//! ```
//!
//! # How it works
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
    // Both streams in one buffer: the arguments, then the item.
    let mut bytes = Vec::with_capacity(1024);
    table.encode(args, &mut bytes);
    let args_len = bytes.len();
    // The answer may hand the item back whole, as the compiler's own stream.
    let received = item.clone();
    table.encode(item, &mut bytes);
    match ffi::expand(entry, FLAGS, &bytes, args_len) {
        ffi::Answer::Tokens(buffer) => match table.decode(buffer.bytes(), received) {
            Ok(stream) => stream,
            Err(malformed) => panic!(
                "tarvo-web-codegen: the C++ core answered with a malformed token stream: {} \
                 (at byte {})",
                malformed.what, malformed.at
            ),
        },
        ffi::Answer::Panic(message) => {
            let message = message.bytes();
            let text = match std::str::from_utf8(message) {
                _ if message.len() == 0 => {
                    "tarvo-web-codegen: the code generator failed without a message"
                }
                Ok(text) => text,
                // Only a fault of the core: its messages are UTF-8.
                Err(_) => {
                    "tarvo-web-codegen: the code generator failed with a message that is not UTF-8"
                }
            };
            panic!("{}", text)
        }
        ffi::Answer::Version(version) => panic!(
            "tarvo-web-codegen: the linked C++ core speaks bridge version {}, this crate {}; \
             rebuild the core",
            version,
            ffi::VERSION
        ),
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
    /// A route with the methods that its `method` options name:
    /// `#[route("/path", method = "GET", method = "HEAD")]`.
    ///
    /// Each `method = "..."` adds one method: one of the nine standard ones
    /// (`GET`, `POST`, `PUT`, `DELETE`, `HEAD`, `CONNECT`, `OPTIONS`, `TRACE`,
    /// `PATCH`) or a custom method of capital letters only, such as `PURGE`
    /// or `PROPFIND`. At least one is required, and each may appear once. The
    /// route answers a request with any of its methods.
    ///
    /// The other options are those of the method attributes: `name`,
    /// `guard` (repeatable) and `wrap` (repeatable); see
    /// [route options](crate#route-options). The path is a
    /// [pattern](crate#path-patterns). Errors that only `route` reports:
    ///
    /// - `` The #[route(..)] macro requires at least one `method` attribute ``:
    ///   add a `method` option;
    /// - `` HTTP method must be uppercase: `get` ``: write the method in
    ///   capitals, custom methods too;
    /// - `` HTTP method defined more than once: `GET` ``: drop the second;
    /// - `Attribute method expects literal string`: `method = "GET"`, not
    ///   `method = GET`.
    ///
    /// All others are listed under [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{route, App, HttpResponse};
    ///
    /// #[route("/cache", method = "GET", method = "HEAD", method = "PURGE")]
    /// async fn cache() -> HttpResponse {
    ///     HttpResponse::Ok().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(cache);
    ///     for method in ["GET", "HEAD", "PURGE"] {
    ///         assert_eq!(tarvo_web::test::call(&app, method, "/cache").await.status(), 200);
    ///     }
    ///     assert_eq!(tarvo_web::test::call(&app, "POST", "/cache").await.status(), 404);
    /// }
    /// ```
    0 route;
    /// Several routes for one handler: the method attributes stacked under
    /// `#[routes]` each register a route of their own, with their own path
    /// and options.
    ///
    /// `#[routes]` takes no arguments (any are ignored). Under it, `#[get]`,
    /// `#[post]`, `#[put]`, `#[delete]`, `#[head]`, `#[connect]`,
    /// `#[options]`, `#[trace]` and `#[patch]` are read by `routes` itself;
    /// each takes a path [pattern](crate#path-patterns) and the options
    /// `name`, `guard` and `wrap` ([route options](crate#route-options)), but
    /// not `method`. Every other attribute stays on the handler; `#[route]`
    /// and qualified paths such as `#[tarvo_web::get]` are not method
    /// attributes here.
    ///
    /// Errors:
    ///
    /// - `` The #[routes] macro requires at least one `#[<method>(..)]` attribute. ``:
    ///   stack at least one method attribute under it;
    /// - `expected attribute arguments in parentheses: #[get(...)]`: give the
    ///   stacked attribute its path, `#[get("/a")]`;
    /// - every error of a single route attribute
    ///   ([errors](crate#errors-and-what-fixes-them)).
    ///
    /// ```
    /// use tarvo_web::{get, post, routes, App, HttpResponse};
    ///
    /// #[routes]
    /// #[get("/items")]
    /// #[post("/items", name = "create_item")]
    /// async fn items() -> HttpResponse {
    ///     HttpResponse::Ok().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(items);
    ///     assert_eq!(app.patterns(), ["/items", "/items"]);
    ///     assert_eq!(tarvo_web::test::call(&app, "POST", "/items").await.status(), 200);
    ///     assert_eq!(app.url_for("create_item"), Some("/items"));
    /// }
    /// ```
    1 routes;
    /// A GET route: `#[get("/path")]` on a handler function registers it
    /// for GET requests to the path.
    ///
    /// The handler's parameters are the framework's extractors; a
    /// dynamic segment of the path reaches it through `web::Path`.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{get, web, App, HttpResponse};
    ///
    /// #[get("/hello/{name}", name = "greeting")]
    /// async fn hello(name: web::Path<String>) -> HttpResponse {
    ///     HttpResponse::Ok().body(format!("hello {name}"))
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(hello);
    ///     let res = tarvo_web::test::call(&app, "GET", "/hello/ada").await;
    ///     assert_eq!(res.body(), "hello ada");
    ///     assert_eq!(app.url_for("greeting"), Some("/hello/{name}"));
    ///     // Other methods are not answered.
    ///     assert_eq!(tarvo_web::test::call(&app, "POST", "/hello/ada").await.status(), 404);
    /// }
    /// ```
    2 get;
    /// A POST route: `#[post("/path")]` on a handler function registers it
    /// for POST requests to the path.
    ///
    /// A `String` parameter takes the request body; a guard limits the route
    /// to the requests it accepts.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::guard::GuardContext;
    /// use tarvo_web::test::TestRequest;
    /// use tarvo_web::{post, App};
    ///
    /// fn is_text(ctx: &GuardContext<'_>) -> bool {
    ///     ctx.header("content-type") == Some("text/plain")
    /// }
    ///
    /// #[post("/echo", guard = "is_text")]
    /// async fn echo(body: String) -> String {
    ///     body
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(echo);
    ///     let req = TestRequest::post()
    ///         .uri("/echo")
    ///         .insert_header(("content-type", "text/plain"))
    ///         .set_payload("hi")
    ///         .to_request();
    ///     assert_eq!(app.call(req).await.body(), "hi");
    /// }
    /// ```
    3 post;
    /// A PUT route: `#[put("/path")]` on a handler function registers it
    /// for PUT requests to the path.
    ///
    /// A custom segment expression makes the route answer only matching
    /// paths: `{id:\d+}` takes digits.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{put, web, App, HttpResponse};
    ///
    /// #[put(r"/users/{id:\d+}")]
    /// async fn update_user(id: web::Path<u32>, body: String) -> HttpResponse {
    ///     HttpResponse::Ok().body(format!("user {id}: {body}"))
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(update_user);
    ///     let res = tarvo_web::test::call(&app, "PUT", "/users/7").await;
    ///     assert_eq!(res.status(), 200);
    ///     assert_eq!(app.url_for("update_user"), Some(r"/users/{id:\d+}"));
    /// }
    /// ```
    4 put;
    /// A DELETE route: `#[delete("/path")]` on a handler function registers it
    /// for DELETE requests to the path.
    ///
    /// A `name` lets the application find the route by name
    /// (`App::url_for`) instead of by the function's name.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{delete, web, App, HttpResponse};
    ///
    /// #[delete("/users/{id}", name = "remove_user")]
    /// async fn remove(id: web::Path<u32>) -> HttpResponse {
    ///     let _ = id.into_inner();
    ///     HttpResponse::NoContent().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(remove);
    ///     assert_eq!(tarvo_web::test::call(&app, "DELETE", "/users/3").await.status(), 204);
    ///     assert_eq!(app.url_for("remove_user"), Some("/users/{id}"));
    /// }
    /// ```
    5 delete;
    /// A HEAD route: `#[head("/path")]` on a handler function registers it
    /// for HEAD requests to the path.
    ///
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{head, App, HttpResponse};
    ///
    /// #[head("/status")]
    /// async fn status() -> HttpResponse {
    ///     HttpResponse::Ok().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(status);
    ///     assert_eq!(tarvo_web::test::call(&app, "HEAD", "/status").await.status(), 200);
    ///     assert_eq!(tarvo_web::test::call(&app, "GET", "/status").await.status(), 404);
    /// }
    /// ```
    6 head;
    /// A CONNECT route: `#[connect("/path")]` on a handler function registers it
    /// for CONNECT requests to the path.
    ///
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{connect, App, HttpResponse};
    ///
    /// #[connect("/tunnel")]
    /// async fn tunnel() -> HttpResponse {
    ///     HttpResponse::Ok().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(tunnel);
    ///     assert_eq!(tarvo_web::test::call(&app, "CONNECT", "/tunnel").await.status(), 200);
    /// }
    /// ```
    7 connect;
    /// A OPTIONS route: `#[options("/path")]` on a handler function registers it
    /// for OPTIONS requests to the path.
    ///
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{options, App, HttpResponse};
    ///
    /// #[options("/items")]
    /// async fn allowed() -> HttpResponse {
    ///     HttpResponse::NoContent().insert_header(("allow", "GET, OPTIONS")).finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(allowed);
    ///     let res = tarvo_web::test::call(&app, "OPTIONS", "/items").await;
    ///     assert_eq!(res.header("allow"), Some("GET, OPTIONS"));
    /// }
    /// ```
    8 options;
    /// A TRACE route: `#[trace("/path")]` on a handler function registers it
    /// for TRACE requests to the path.
    ///
    /// A tail segment `{tail}*` at the end of the path takes the rest of it,
    /// slashes included.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::{trace, App, HttpRequest};
    ///
    /// #[trace("/debug/{tail}*")]
    /// async fn trace_path(req: HttpRequest) -> String {
    ///     req.match_info("tail").unwrap_or_default().to_string()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(trace_path);
    ///     let res = tarvo_web::test::call(&app, "TRACE", "/debug/a/b/c").await;
    ///     assert_eq!(res.body(), "a/b/c");
    /// }
    /// ```
    9 trace;
    /// A PATCH route: `#[patch("/path")]` on a handler function registers it
    /// for PATCH requests to the path.
    ///
    /// `wrap` puts middleware around the handler; the string holds the
    /// expression that makes it, resolved where the handler is written.
    ///
    /// Options, after the path: `name = "resource name"` (default: the
    /// function's name), `guard = "guard_function"` (repeatable) and
    /// `wrap = "middleware expression"` (repeatable); see
    /// [route options](crate#route-options). A `method` option is refused
    /// here: use [`route`] for several methods, or [`routes`] to stack
    /// several attributes.
    ///
    /// The path is a [pattern](crate#path-patterns): static text, `{id}`,
    /// `{id:\d+}` and a final `{tail}*`. What each compile error means
    /// and what fixes it: [errors](crate#errors-and-what-fixes-them).
    ///
    /// ```
    /// use tarvo_web::middleware::DefaultHeaders;
    /// use tarvo_web::{patch, App, HttpResponse};
    ///
    /// #[patch("/settings", wrap = "DefaultHeaders::new().add((\"x-version\", \"1\"))")]
    /// async fn settings() -> HttpResponse {
    ///     HttpResponse::Ok().finish()
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(settings);
    ///     let res = tarvo_web::test::call(&app, "PATCH", "/settings").await;
    ///     assert_eq!(res.header("x-version"), Some("1"));
    /// }
    /// ```
    10 patch;
    /// A path prefix for the routes of a module: `#[scope("/api")]` on a
    /// `mod` puts `/api` in front of the path of every route attribute on the
    /// functions directly in it.
    ///
    /// The one argument is a string literal; it may be empty and must not
    /// end with `/` (so `#[scope("/")]` is refused). The prefix and the route's
    /// path are joined as they are: `/api` and `/users` give `/api/users`,
    /// `/api` and `users` give `/apiusers`. The routes are then expanded as if
    /// the joined path had been written.
    ///
    /// What the scope rewrites: `#[get]`, `#[post]`, `#[put]`, `#[delete]`,
    /// `#[head]`, `#[connect]`, `#[options]`, `#[trace]`, `#[patch]` and
    /// `#[route]` on functions directly in the module, also when stacked
    /// under `#[routes]`. What it leaves alone, as designed (their paths get
    /// no prefix): attributes written with a path (`#[tarvo_web::get("/x")]`),
    /// renamed imports (`use tarvo_web::post as create;`), functions in nested
    /// modules (a nested `#[scope]` gives only its own prefix; prefixes do not
    /// accumulate) and methods in `impl` blocks.
    ///
    /// A module sees only its own imports: import the route attributes
    /// inside it (`use tarvo_web::get;`).
    ///
    /// Errors:
    ///
    /// - `missing arguments for scope macro, expected: #[scope("/prefix")]`:
    ///   `#[scope]` or `#[scope()]`; give the prefix;
    /// - `argument to scope macro is not a string literal, expected: #[scope("/prefix")]`:
    ///   anything but one string literal (`#[scope(prefix = "/api")]`);
    /// - `scopes should not have trailing slashes; see ...`: drop the final `/`;
    /// - `#[scope] macro must be attached to a module`: put it on a `mod`;
    /// - a malformed pattern of a route inside stops the `scope` attribute
    ///   with the pattern's message.
    ///
    /// ```
    /// use tarvo_web::{scope, App};
    ///
    /// #[scope("/api/v1")]
    /// mod api {
    ///     use tarvo_web::{get, HttpResponse};
    ///
    ///     #[get("/users")]
    ///     pub async fn users() -> HttpResponse {
    ///         HttpResponse::Ok().body("ada, bob")
    ///     }
    /// }
    ///
    /// #[tarvo_web::main]
    /// async fn main() {
    ///     let app = App::new().service(api::users);
    ///     assert_eq!(app.patterns(), ["/api/v1/users"]);
    ///     let res = tarvo_web::test::call(&app, "GET", "/api/v1/users").await;
    ///     assert_eq!(res.body(), "ada, bob");
    /// }
    /// ```
    11 scope;
    /// The application's entry point: `#[main] async fn main()` runs the
    /// async body on the framework's runtime.
    ///
    /// It becomes `#[::tarvo_web::rt::main(system = "::tarvo_web::rt::System")]`
    /// on the same function; the runtime's attribute checks the function. It
    /// takes no options (any arguments are ignored) and cannot fail itself.
    /// `main` may return `()` or a `Result`.
    ///
    /// ```
    /// #[tarvo_web::main]
    /// async fn main() -> std::io::Result<()> {
    ///     let app = tarvo_web::App::new();
    ///     assert_eq!(tarvo_web::test::call(&app, "GET", "/").await.status(), 404);
    ///     Ok(())
    /// }
    /// ```
    12 main;
    /// An async test: `#[test] async fn works()` runs the test's body on the
    /// framework's runtime.
    ///
    /// It becomes `#[::tarvo_web::rt::test(system = "::tarvo_web::rt::System")]`
    /// on the same function, which the runtime's attribute turns into a
    /// standard test. It takes no options (any arguments are ignored). Where
    /// `test` is not imported, `#[test]` is the standard library's, so a
    /// module can hold both kinds.
    ///
    /// ```
    /// use tarvo_web::{get, test, App};
    ///
    /// #[get("/")]
    /// async fn index() -> &'static str {
    ///     "home"
    /// }
    ///
    /// #[test]
    /// async fn index_answers() {
    ///     let app = App::new().service(index);
    ///     let res = tarvo_web::test::call(&app, "GET", "/").await;
    ///     assert_eq!(res.body(), "home");
    /// }
    /// # // A documentation test is a program, not a test crate, so the test
    /// # // function above is compiled away after expansion; its checks run here.
    /// # #[tarvo_web::main]
    /// # async fn main() {
    /// #     let app = App::new().service(index);
    /// #     assert_eq!(tarvo_web::test::call(&app, "GET", "/").await.body(), "home");
    /// # }
    /// ```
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
