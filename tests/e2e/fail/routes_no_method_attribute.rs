// `routes` needs method attributes under it; full paths, other spellings and
// `route` are not method attributes.

use tarvo_web::{routes, HttpResponse};

#[routes]
async fn nothing() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[routes]
#[allow(unused)]
async fn only_other_attributes() -> HttpResponse {
    HttpResponse::Ok().finish()
}
