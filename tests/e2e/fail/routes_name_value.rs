// A stacked method attribute in name-value form.

use tarvo_web::{get, routes, HttpResponse};

#[routes]
#[get = "/x"]
async fn name_value() -> HttpResponse {
    HttpResponse::Ok().finish()
}
