// A stacked method attribute without its argument list. The handler comes
// back as it was, so the stacked attribute is then expanded on its own.

use tarvo_web::{get, routes, HttpResponse};

#[routes]
#[get]
async fn bare_get() -> HttpResponse {
    HttpResponse::Ok().finish()
}
