// Two literals without a comma: the second is left over.

use tarvo_web::{get, route, HttpResponse};

#[get("/a" "/b")]
async fn no_comma() -> HttpResponse {
    HttpResponse::Ok().finish()
}
