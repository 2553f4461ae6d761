// Guard contents that are not even tokens.

use tarvo_web::{get, route, HttpResponse};

#[get("/", guard = "\"open")]
async fn unterminated() -> HttpResponse {
    HttpResponse::Ok().finish()
}
