//! Building requests and calling an application in tests.

use crate::http::Method;
use crate::{App, HttpRequest, HttpResponse};

/// A request under construction.
pub struct TestRequest(HttpRequest);

impl Default for TestRequest {
    fn default() -> TestRequest {
        TestRequest::with_method(Method::GET)
    }
}

impl TestRequest {
    pub fn with_method(method: Method) -> TestRequest {
        TestRequest(HttpRequest {
            method,
            path: "/".to_string(),
            headers: Vec::new(),
            match_info: Vec::new(),
            body: String::new(),
            app_data: Default::default(),
        })
    }
    pub fn get() -> TestRequest {
        TestRequest::with_method(Method::GET)
    }
    pub fn post() -> TestRequest {
        TestRequest::with_method(Method::POST)
    }
    pub fn method(mut self, method: Method) -> TestRequest {
        self.0.method = method;
        self
    }
    pub fn uri(mut self, path: &str) -> TestRequest {
        self.0.path = path.to_string();
        self
    }
    pub fn insert_header(mut self, (name, value): (&str, &str)) -> TestRequest {
        self.0.headers.push((name.to_string(), value.to_string()));
        self
    }
    pub fn set_payload(mut self, body: impl Into<String>) -> TestRequest {
        self.0.body = body.into();
        self
    }
    pub fn to_request(self) -> HttpRequest {
        self.0
    }
}

pub async fn call_service(app: &App, req: HttpRequest) -> HttpResponse {
    app.call(req).await
}

/// Sends a request with this method (any name, "CUSTOM" included) and path.
pub async fn call(app: &App, method: &str, path: &str) -> HttpResponse {
    let method = Method::from_bytes(method.as_bytes()).expect("a valid method name");
    app.call(TestRequest::with_method(method).uri(path).to_request())
        .await
}
