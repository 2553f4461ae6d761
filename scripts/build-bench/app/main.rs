//! A new user's first application: six handlers.

use macros::{delete, get, patch, post, put};
use tarvo_web::{App, HttpResponse};

#[get("/")]
async fn index() -> HttpResponse {
    HttpResponse::Ok()
}

#[get("/users/{id}")]
async fn user() -> HttpResponse {
    HttpResponse::Ok()
}

#[post("/users")]
async fn create_user() -> HttpResponse {
    HttpResponse::Ok()
}

#[put("/users/{id}")]
async fn replace_user() -> HttpResponse {
    HttpResponse::Ok()
}

#[patch("/users/{id}/name")]
async fn rename_user() -> HttpResponse {
    HttpResponse::Ok()
}

#[delete("/users/{id}")]
async fn delete_user() -> HttpResponse {
    HttpResponse::Ok()
}

fn main() {
    let app = App::new()
        .service(index)
        .service(user)
        .service(create_user)
        .service(replace_user)
        .service(rename_user)
        .service(delete_user);
    for route in app.routes() {
        println!("{}", route);
    }
}
