// `name` takes a string literal, nothing else.

use tarvo_web::{get, route, HttpResponse};

#[get("/", name = 5)]
async fn number() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/", name = ("x"))]
async fn parenthesised() -> HttpResponse {
    HttpResponse::Ok().finish()
}
