use tarvo_web::{get, routes, HttpResponse};

#[get("/status")]
async fn status() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[routes]
#[get("/status")]
#[head("/status")]
async fn status_again() -> HttpResponse {
    HttpResponse::Ok().finish()
}
