// `scope` needs its prefix.

use tarvo_web::scope;

#[scope]
mod bare {}

#[scope()]
mod empty {}
