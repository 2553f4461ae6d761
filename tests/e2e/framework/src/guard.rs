//! Guards: what a request must satisfy for a resource to answer it.

#![allow(non_snake_case)]

use crate::http;
use crate::HttpRequest;

/// What a guard sees of the request.
pub struct GuardContext<'a> {
    pub(crate) req: &'a HttpRequest,
}

impl<'a> GuardContext<'a> {
    pub fn method(&self) -> &http::Method {
        self.req.method()
    }
    pub fn path(&self) -> &str {
        self.req.path()
    }
    pub fn header(&self, name: &str) -> Option<&str> {
        self.req.header(name)
    }
}

pub trait Guard: 'static {
    fn check(&self, ctx: &GuardContext<'_>) -> bool;

    /// What the guard checks, for route tables.
    fn describe(&self) -> String {
        std::any::type_name::<Self>().to_string()
    }
}

/// A guard made from a function.
pub struct FnGuard<F>(F);

impl<F: Fn(&GuardContext<'_>) -> bool + 'static> Guard for FnGuard<F> {
    fn check(&self, ctx: &GuardContext<'_>) -> bool {
        (self.0)(ctx)
    }
    fn describe(&self) -> String {
        format!("if {}", std::any::type_name::<F>())
    }
}

pub fn fn_guard<F: Fn(&GuardContext<'_>) -> bool + 'static>(f: F) -> FnGuard<F> {
    FnGuard(f)
}

/// Accepts requests with one method.
pub struct MethodGuard(http::Method);

impl Guard for MethodGuard {
    fn check(&self, ctx: &GuardContext<'_>) -> bool {
        *ctx.method() == self.0
    }
    fn describe(&self) -> String {
        self.0.to_string()
    }
}

pub fn Method(method: http::Method) -> MethodGuard {
    MethodGuard(method)
}

pub fn Get() -> MethodGuard {
    MethodGuard(http::Method::GET)
}
pub fn Post() -> MethodGuard {
    MethodGuard(http::Method::POST)
}
pub fn Put() -> MethodGuard {
    MethodGuard(http::Method::PUT)
}
pub fn Delete() -> MethodGuard {
    MethodGuard(http::Method::DELETE)
}
pub fn Head() -> MethodGuard {
    MethodGuard(http::Method::HEAD)
}
pub fn Connect() -> MethodGuard {
    MethodGuard(http::Method::CONNECT)
}
pub fn Options() -> MethodGuard {
    MethodGuard(http::Method::OPTIONS)
}
pub fn Trace() -> MethodGuard {
    MethodGuard(http::Method::TRACE)
}
pub fn Patch() -> MethodGuard {
    MethodGuard(http::Method::PATCH)
}

/// Accepts a request that any of its guards accepts.
pub struct AnyGuard(Vec<Box<dyn Guard>>);

impl AnyGuard {
    pub fn or<G: Guard>(mut self, guard: G) -> AnyGuard {
        self.0.push(Box::new(guard));
        self
    }
}

impl Guard for AnyGuard {
    fn check(&self, ctx: &GuardContext<'_>) -> bool {
        self.0.iter().any(|g| g.check(ctx))
    }
    fn describe(&self) -> String {
        let all: Vec<String> = self.0.iter().map(|g| g.describe()).collect();
        all.join("|")
    }
}

pub fn Any<G: Guard>(guard: G) -> AnyGuard {
    AnyGuard(vec![Box::new(guard)])
}
