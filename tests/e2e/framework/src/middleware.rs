//! Ready-made middleware.

use crate::dev::{BoxFuture, Next, Transform};
use crate::{HttpRequest, HttpResponse};

/// Adds headers to every response that does not carry them yet.
#[derive(Clone, Default)]
pub struct DefaultHeaders(Vec<(String, String)>);

impl DefaultHeaders {
    pub fn new() -> DefaultHeaders {
        DefaultHeaders::default()
    }
    pub fn add(mut self, (name, value): (&str, &str)) -> DefaultHeaders {
        self.0.push((name.to_string(), value.to_string()));
        self
    }
}

impl Transform for DefaultHeaders {
    fn call(&self, req: HttpRequest, next: Next) -> BoxFuture<HttpResponse> {
        let headers = self.0.clone();
        Box::pin(async move {
            let mut res = next.call(req).await;
            for (name, value) in &headers {
                if res.header(name).is_none() {
                    res.append_header((name, value));
                }
            }
            res
        })
    }
}

/// Prints one line per request to standard output: method, path and the
/// status of the response.
#[derive(Clone, Default)]
pub struct Logger;

impl Transform for Logger {
    fn call(&self, req: HttpRequest, next: Next) -> BoxFuture<HttpResponse> {
        let line = format!("{} {}", req.method(), req.path());
        Box::pin(async move {
            let res = next.call(req).await;
            println!("  [log] {} -> {}", line, res.status());
            res
        })
    }
}
