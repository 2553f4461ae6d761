// The wrap literal must hold an expression.

use tarvo_web::{get, route, HttpResponse};

#[get("/", wrap = "")]
async fn empty() -> HttpResponse {
    HttpResponse::Ok().finish()
}
