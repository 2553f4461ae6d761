// Segment names that the expression engine refuses.

use tarvo_web::{get, route, HttpResponse};

#[get("/{}")]
async fn empty_name() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[route("/{1}", method = "GET")]
async fn digit_name() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/{id}/{id}")]
async fn duplicate_name() -> HttpResponse {
    HttpResponse::Ok().finish()
}
