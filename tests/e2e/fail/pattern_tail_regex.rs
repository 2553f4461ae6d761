// A tail segment takes no custom expression.

use tarvo_web::{get, route, HttpResponse};

#[get("/files/{tail:.*}*")]
async fn files() -> HttpResponse {
    HttpResponse::Ok().finish()
}
