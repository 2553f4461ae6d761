// `method` takes a string literal.

use tarvo_web::{get, route, HttpResponse};

#[route("/", method = GET)]
async fn bare_ident() -> HttpResponse {
    HttpResponse::Ok().finish()
}
