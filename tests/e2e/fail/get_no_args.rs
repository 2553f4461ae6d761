// A route attribute without a path, with and without parentheses.

use tarvo_web::{get, route, HttpResponse};

#[get]
async fn bare() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get()]
async fn empty() -> HttpResponse {
    HttpResponse::Ok().finish()
}
