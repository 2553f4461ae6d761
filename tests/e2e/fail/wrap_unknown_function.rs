// The wrapper's tokens carry the literal's span as well.

use tarvo_web::{get, route, HttpResponse};

#[get("/", wrap = "undefined_middleware()")]
async fn wrapped() -> HttpResponse {
    HttpResponse::Ok().finish()
}
