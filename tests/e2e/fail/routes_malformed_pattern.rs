// Under `routes`, a malformed pattern stops the whole attribute.

use tarvo_web::{get, post, routes, HttpResponse};

#[routes]
#[get("/ok")]
#[post("/{bad")]
async fn stacked() -> HttpResponse {
    HttpResponse::Ok().finish()
}
