use crate::HttpRequest;

/// A response: status, headers and a text body.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct HttpResponse {
    status: u16,
    headers: Vec<(String, String)>,
    body: String,
}

#[allow(non_snake_case)]
impl HttpResponse {
    pub fn build(status: u16) -> HttpResponseBuilder {
        HttpResponseBuilder(HttpResponse {
            status,
            headers: Vec::new(),
            body: String::new(),
        })
    }
    pub fn Ok() -> HttpResponseBuilder {
        HttpResponse::build(200)
    }
    pub fn Created() -> HttpResponseBuilder {
        HttpResponse::build(201)
    }
    pub fn NoContent() -> HttpResponseBuilder {
        HttpResponse::build(204)
    }
    pub fn NotFound() -> HttpResponseBuilder {
        HttpResponse::build(404)
    }
    pub fn InternalServerError() -> HttpResponseBuilder {
        HttpResponse::build(500)
    }

    pub fn status(&self) -> u16 {
        self.status
    }
    pub fn body(&self) -> &str {
        &self.body
    }
    pub fn header(&self, name: &str) -> Option<&str> {
        let found = self
            .headers
            .iter()
            .find(|(n, _)| n.eq_ignore_ascii_case(name));
        found.map(|(_, v)| v.as_str())
    }
    pub fn headers(&self) -> &[(String, String)] {
        &self.headers
    }
    /// Adds a header, keeping any present under the same name.
    pub fn append_header(&mut self, (name, value): (&str, &str)) {
        self.headers.push((name.to_string(), value.to_string()));
    }
}

/// Builds a response; `body` or `finish` ends it.
#[derive(Debug)]
pub struct HttpResponseBuilder(HttpResponse);

impl HttpResponseBuilder {
    pub fn insert_header(mut self, header: (&str, &str)) -> HttpResponseBuilder {
        self.0.append_header(header);
        self
    }
    pub fn body(mut self, body: impl Into<String>) -> HttpResponse {
        self.0.body = body.into();
        self.0
    }
    pub fn finish(self) -> HttpResponse {
        self.0
    }
}

/// What a handler may return.
pub trait Responder {
    fn respond_to(self, req: &HttpRequest) -> HttpResponse;
}

impl Responder for HttpResponse {
    fn respond_to(self, _: &HttpRequest) -> HttpResponse {
        self
    }
}

impl Responder for HttpResponseBuilder {
    fn respond_to(self, _: &HttpRequest) -> HttpResponse {
        self.finish()
    }
}

impl Responder for String {
    fn respond_to(self, _: &HttpRequest) -> HttpResponse {
        HttpResponse::Ok().body(self)
    }
}

impl Responder for &'static str {
    fn respond_to(self, _: &HttpRequest) -> HttpResponse {
        HttpResponse::Ok().body(self)
    }
}

impl Responder for () {
    fn respond_to(self, _: &HttpRequest) -> HttpResponse {
        HttpResponse::NoContent().finish()
    }
}

impl<R: Responder, E: std::fmt::Display> Responder for Result<R, E> {
    fn respond_to(self, req: &HttpRequest) -> HttpResponse {
        match self {
            Ok(r) => r.respond_to(req),
            Err(e) => HttpResponse::InternalServerError().body(e.to_string()),
        }
    }
}
