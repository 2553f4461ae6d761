// A suffix on the guard literal.

use tarvo_web::{get, route, HttpResponse};

fn a(_: &tarvo_web::guard::GuardContext<'_>) -> bool {
    true
}

#[get("/", guard = "a"x)]
async fn suffixed() -> HttpResponse {
    HttpResponse::Ok().finish()
}
