// `scope` goes on a module.

use tarvo_web::scope;

#[scope("/a")]
fn function() {}

#[scope("/a")]
struct Structure;
