// A malformed path pattern ends the expansion: the attribute panics with the
// pattern parser's message, and nothing else about the route is reported.

use tarvo_web::{get, route, HttpResponse};

#[get("/user/{id")]
async fn unclosed() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/{a}/{b", name = 5)]
async fn bad_option_after() -> HttpResponse {
    HttpResponse::Ok().finish()
}
