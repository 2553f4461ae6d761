// Scope prefixes end without "/"; the error wins over a wrong item.

use tarvo_web::scope;

#[scope("/api/")]
mod api {}

#[scope("/")]
mod root {}

#[scope("/a/")]
fn not_a_module() {}
