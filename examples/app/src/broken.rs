// Deliberate mistakes, to show the diagnostics.
use tarvo_web::{get, route, HttpResponse};

#[get("/user/{id")]
async fn unterminated_segment() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[route("/items", method = "get")]
async fn lower_case_method() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/no-return-type")]
async fn no_return_type() {}
