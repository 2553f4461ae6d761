// The guard literal must hold exactly one path.

use tarvo_web::{get, route, HttpResponse};

#[get("/", guard = "a b")]
async fn two_paths() -> HttpResponse {
    HttpResponse::Ok().finish()
}
