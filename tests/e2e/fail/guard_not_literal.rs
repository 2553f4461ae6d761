// `guard` takes the guard function's path in a string literal.

use tarvo_web::{get, route, HttpResponse};

fn has_token(_: &tarvo_web::guard::GuardContext<'_>) -> bool {
    true
}

#[get("/", guard = has_token)]
async fn bare_path() -> HttpResponse {
    HttpResponse::Ok().finish()
}
