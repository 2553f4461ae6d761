// A method attribute has its method; `method` options are for `route`.

use tarvo_web::{get, route, HttpResponse};

#[get("/", method = "POST")]
async fn get_with_method() -> HttpResponse {
    HttpResponse::Ok().finish()
}
