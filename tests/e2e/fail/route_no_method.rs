// `route` needs at least one `method` option.

use tarvo_web::{get, route, HttpResponse};

#[route("/")]
async fn no_method() -> HttpResponse {
    HttpResponse::Ok().finish()
}
