// A second literal after the path, also on an item that is not a function.

use tarvo_web::{get, route, HttpResponse};

#[get("/a", "/b")]
async fn two_strings() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/a", 5)]
async fn string_and_number() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/a", "/b")]
struct NotAFunction;
