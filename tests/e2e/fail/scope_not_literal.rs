// `scope` takes exactly one string literal.

use tarvo_web::scope;

#[scope("/a", "/b")]
mod two {}

#[scope(prefix = "/a")]
mod named {}

#[scope(5)]
mod number {}
