// `method` options are refused under `routes` too.

use tarvo_web::{get, routes, HttpResponse};

#[routes]
#[get("/a", method = "POST")]
async fn stacked() -> HttpResponse {
    HttpResponse::Ok().finish()
}
