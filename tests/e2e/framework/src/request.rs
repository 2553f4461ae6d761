use crate::http::Method;
use crate::web::AppData;

/// A request as the handlers, guards and middleware see it.
#[derive(Clone)]
pub struct HttpRequest {
    pub(crate) method: Method,
    pub(crate) path: String,
    pub(crate) headers: Vec<(String, String)>,
    pub(crate) match_info: Vec<(String, String)>,
    pub(crate) body: String,
    pub(crate) app_data: AppData,
}

impl HttpRequest {
    pub fn method(&self) -> &Method {
        &self.method
    }

    pub fn path(&self) -> &str {
        &self.path
    }

    /// The value of the first header with this name (case-insensitive).
    pub fn header(&self, name: &str) -> Option<&str> {
        let found = self
            .headers
            .iter()
            .find(|(n, _)| n.eq_ignore_ascii_case(name));
        found.map(|(_, v)| v.as_str())
    }

    /// The request body.
    pub fn body(&self) -> &str {
        &self.body
    }

    /// The text that the dynamic segment `name` of the matched pattern matched.
    pub fn match_info(&self, name: &str) -> Option<&str> {
        self.match_info
            .iter()
            .find(|(n, _)| n == name)
            .map(|(_, v)| v.as_str())
    }
}

impl std::fmt::Debug for HttpRequest {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.debug_struct("HttpRequest")
            .field("method", &self.method)
            .field("path", &self.path)
            .field("headers", &self.headers)
            .field("match_info", &self.match_info)
            .field("body", &self.body)
            .finish()
    }
}
