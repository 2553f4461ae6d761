// The same method twice, also when an escape spells it.

use tarvo_web::{get, route, HttpResponse};

#[route("/", method = "GET", method = "GET")]
async fn twice() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[route("/", method = "GET", method = "G\x45T")]
async fn escaped() -> HttpResponse {
    HttpResponse::Ok().finish()
}
