// Unknown option keys; the first failing option is the only one reported.

use tarvo_web::{get, route, HttpResponse};

#[route("/", methods = "GET")]
async fn plural() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/", prefix = "x", name = 5)]
async fn first_failure_only() -> HttpResponse {
    HttpResponse::Ok().finish()
}
