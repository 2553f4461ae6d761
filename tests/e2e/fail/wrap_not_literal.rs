// `wrap` takes the middleware expression in a string literal.

use tarvo_web::{get, route, HttpResponse};

#[get("/", wrap = Logger)]
async fn bare_expression() -> HttpResponse {
    HttpResponse::Ok().finish()
}
