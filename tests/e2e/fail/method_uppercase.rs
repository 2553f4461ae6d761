// Methods are written in capitals A to Z.

use tarvo_web::{get, route, HttpResponse};

#[route("/", method = "get")]
async fn lower_case() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[route("/", method = "X-CUSTOM")]
async fn hyphen() -> HttpResponse {
    HttpResponse::Ok().finish()
}
