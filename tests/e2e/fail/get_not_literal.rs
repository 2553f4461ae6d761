// The path must come first, as a string literal.

use tarvo_web::{get, route, HttpResponse};

#[get(path = "/x")]
async fn named_path() -> HttpResponse {
    HttpResponse::Ok().finish()
}
