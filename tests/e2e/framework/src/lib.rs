//! A stub of the Tarvo Web framework for the end-to-end suite, the example
//! application and the bridge's documentation tests: every item that the
//! generated code names, and just enough of an application around them (an
//! in-process `App` that dispatches a request through the registered
//! resources' guards, middleware and handlers, whose parameters are
//! extractors) for the programs to check what the macros registered.

pub use tarvo_web_codegen::{
    connect, delete, get, head, main, options, patch, post, put, route, routes, scope, test, trace,
};

mod app;
pub mod dev;
pub mod guard;
mod handler;
pub mod http;
pub mod middleware;
mod request;
mod resource;
mod response;
pub mod rt;
pub mod test;
pub mod web;

pub use app::{App, RouteInfo};
pub use handler::Handler;
pub use request::HttpRequest;
pub use resource::Resource;
pub use response::{HttpResponse, HttpResponseBuilder, Responder};
