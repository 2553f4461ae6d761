// `routes` needs method attributes under it; full paths, other spellings and
// `route` are not method attributes. The handler comes back as it was, so an
// attribute that is a route of its own is then expanded on its own.

use tarvo_web::{route, routes, HttpResponse};

#[routes]
async fn nothing() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[routes]
#[allow(unused)]
#[tarvo_web::get("/full-path")]
async fn full_path() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[routes]
#[route("/route", method = "GET")]
async fn route_attribute() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[routes]
async fn no_return_type_either() {}
