//! HTTP vocabulary.

use std::borrow::Cow;
use std::fmt;

/// An HTTP method: a standard one or any valid token.
#[derive(Clone, PartialEq, Eq, Hash)]
pub struct Method(Cow<'static, str>);

impl Method {
    pub const GET: Method = Method(Cow::Borrowed("GET"));
    pub const POST: Method = Method(Cow::Borrowed("POST"));
    pub const PUT: Method = Method(Cow::Borrowed("PUT"));
    pub const DELETE: Method = Method(Cow::Borrowed("DELETE"));
    pub const HEAD: Method = Method(Cow::Borrowed("HEAD"));
    pub const CONNECT: Method = Method(Cow::Borrowed("CONNECT"));
    pub const OPTIONS: Method = Method(Cow::Borrowed("OPTIONS"));
    pub const TRACE: Method = Method(Cow::Borrowed("TRACE"));
    pub const PATCH: Method = Method(Cow::Borrowed("PATCH"));

    /// A method from its name; the name must be a non-empty HTTP token.
    pub fn from_bytes(bytes: &[u8]) -> Result<Method, InvalidMethod> {
        let token = |b: &u8| b.is_ascii_alphanumeric() || b"!#$%&'*+-.^_`|~".contains(b);
        if bytes.is_empty() || !bytes.iter().all(token) {
            return Err(InvalidMethod);
        }
        let name = std::str::from_utf8(bytes).map_err(|_| InvalidMethod)?;
        Ok(Method(Cow::Owned(name.to_string())))
    }

    pub fn as_str(&self) -> &str {
        &self.0
    }
}

impl fmt::Debug for Method {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.0)
    }
}

impl fmt::Display for Method {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.0)
    }
}

/// The error of `Method::from_bytes`.
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct InvalidMethod;

impl fmt::Display for InvalidMethod {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("invalid HTTP method")
    }
}

impl std::error::Error for InvalidMethod {}
