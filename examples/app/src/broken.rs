// Deliberate mistakes, to show the diagnostics of `tarvo-codegen expand`
// and the duplicate-route warning of `tarvo-codegen routes`.
use tarvo_web::{get, route, HttpResponse};

// An unterminated dynamic segment: the pattern parser refuses it.
#[get("/user/{id")]
async fn unterminated_segment() -> HttpResponse {
    HttpResponse::Ok().finish()
}

// Custom methods must be upper case.
#[route("/items", method = "get")]
async fn lower_case_method() -> HttpResponse {
    HttpResponse::Ok().finish()
}

// A handler must declare what it returns.
#[get("/no-return-type")]
async fn no_return_type() {}

// main.rs answers GET /status already.
#[get("/status")]
async fn status_again() -> HttpResponse {
    HttpResponse::Ok().finish()
}
