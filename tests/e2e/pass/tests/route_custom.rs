// `route` with `method` options: standard methods, custom upper-case ones,
// several at once.

use tarvo_web::test::call;
use tarvo_web::{route, App, HttpResponse};

#[route("/one", method = "GET")]
async fn one() -> HttpResponse {
    HttpResponse::Ok().body("one")
}

#[route("/several", method = "GET", method = "HEAD", method = "CUSTOM")]
async fn several() -> HttpResponse {
    HttpResponse::Ok().body("several")
}

#[route("/dav", method = "PROPFIND", method = r"PURGE")]
async fn dav() -> HttpResponse {
    HttpResponse::Ok().body("dav")
}

#[route("/escaped", method = "G\x45T")]
async fn escaped() -> HttpResponse {
    HttpResponse::Ok().body("escaped")
}

#[route("/raw", method = "CUSTOM", method = r"CUSTOM")]
async fn raw_and_plain() -> HttpResponse {
    HttpResponse::Ok().body("raw")
}

fn app() -> App {
    App::new()
        .service(one)
        .service(several)
        .service(dav)
        .service(escaped)
        .service(raw_and_plain)
}

#[tarvo_web::test]
async fn custom_and_multiple_methods_dispatch() {
    let app = app();
    let cases: &[(&str, &str, u16)] = &[
        ("GET", "/one", 200),
        ("POST", "/one", 404),
        ("GET", "/several", 200),
        ("HEAD", "/several", 200),
        ("CUSTOM", "/several", 200),
        ("POST", "/several", 404),
        ("CUSTOMX", "/several", 404),
        ("PROPFIND", "/dav", 200),
        ("PURGE", "/dav", 200),
        ("GET", "/dav", 404),
        ("GET", "/escaped", 200),
        ("POST", "/escaped", 404),
        ("CUSTOM", "/raw", 200),
        ("GET", "/raw", 404),
    ];
    for (method, path, status) in cases {
        assert_eq!(
            call(&app, method, path).await.status(),
            *status,
            "{} {}",
            method,
            path
        );
    }
}
