// Resource names: the handler's name by default, the `name` option when
// given (the last one wins), raw strings and escapes resolved.

use tarvo_web::{get, App, HttpResponse};

#[get("/default")]
async fn default_name() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/named", name = "custom_name")]
async fn named() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/twice", name = "first", name = "second")]
async fn named_twice() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/raw", name = r"raw\name")]
async fn raw_name() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/trailing", name = "trailing")]
async fn trailing_comma() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[get("/user/{id}/{tail}*", name = "user")]
async fn dynamic() -> HttpResponse {
    HttpResponse::Ok().finish()
}

#[test]
fn resources_carry_their_names() {
    let app = App::new()
        .service(default_name)
        .service(named)
        .service(named_twice)
        .service(raw_name)
        .service(trailing_comma)
        .service(dynamic);
    assert_eq!(app.url_for("default_name"), Some("/default"));
    assert_eq!(app.url_for("custom_name"), Some("/named"));
    assert_eq!(app.url_for("named"), None);
    assert_eq!(app.url_for("second"), Some("/twice"));
    assert_eq!(app.url_for("first"), None);
    assert_eq!(app.url_for("raw\\name"), Some("/raw"));
    assert_eq!(app.url_for("trailing"), Some("/trailing"));
    assert_eq!(app.url_for("user"), Some("/user/{id}/{tail}*"));
}
