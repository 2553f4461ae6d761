// `routes`: several method attributes on one handler, one registration each,
// with other attributes and doc comments staying on the handler.

use tarvo_web::test::call;
use tarvo_web::{get, post, routes, App, HttpResponse};

/// Answers on two paths.
#[routes]
#[get("/a")]
#[inline]
#[post("/b", name = "b_route")]
async fn two_paths() -> HttpResponse {
    HttpResponse::Ok().body("two")
}

#[routes(ignored, arguments)]
#[get("/c")]
#[get("/c", name = "c_again")]
#[patch(
    "/c",
    wrap = "tarvo_web::middleware::DefaultHeaders::new().add((\"x-p\", \"1\"))"
)]
async fn stacked() -> &'static str {
    "stacked"
}

#[tarvo_web::test]
async fn each_stacked_attribute_registers_a_resource() {
    let app = App::new().service(two_paths).service(stacked);
    assert_eq!(call(&app, "GET", "/a").await.body(), "two");
    assert_eq!(call(&app, "POST", "/a").await.status(), 404);
    assert_eq!(call(&app, "POST", "/b").await.body(), "two");
    assert_eq!(call(&app, "GET", "/b").await.status(), 404);
    assert_eq!(app.url_for("two_paths"), Some("/a"));
    assert_eq!(app.url_for("b_route"), Some("/b"));

    assert_eq!(call(&app, "GET", "/c").await.body(), "stacked");
    let patched = call(&app, "PATCH", "/c").await;
    assert_eq!(patched.header("x-p"), Some("1"));
    assert_eq!(app.url_for("c_again"), Some("/c"));
    assert_eq!(app.patterns(), ["/a", "/b", "/c", "/c", "/c"]);
}
