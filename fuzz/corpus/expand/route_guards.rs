// `guard` options: extra guards made from functions, after the method guard.

use tarvo_web::guard::GuardContext;
use tarvo_web::test::{call, call_service, TestRequest};
use tarvo_web::{get, App, HttpResponse};

fn has_token(ctx: &GuardContext<'_>) -> bool {
    ctx.header("x-token") == Some("secret")
}

fn is_admin(ctx: &GuardContext<'_>) -> bool {
    ctx.header("x-role") == Some("admin")
}

mod guards {
    pub fn never(_: &tarvo_web::guard::GuardContext<'_>) -> bool {
        false
    }
}

#[get("/private", guard = "has_token")]
async fn private() -> HttpResponse {
    HttpResponse::Ok().body("private")
}

#[get("/admin", guard = "has_token", guard = "is_admin")]
async fn admin() -> HttpResponse {
    HttpResponse::Ok().body("admin")
}

#[get("/closed", guard = "guards::never")]
async fn closed() -> HttpResponse {
    HttpResponse::Ok().body("closed")
}

#[get("/closed")]
async fn closed_fallback() -> HttpResponse {
    HttpResponse::Ok().body("fallback")
}

#[tarvo_web::test]
async fn every_guard_must_accept() {
    let app = App::new()
        .service(private)
        .service(admin)
        .service(closed)
        .service(closed_fallback);
    let req = |path: &str, headers: &[(&str, &str)]| {
        let mut r = TestRequest::get().uri(path);
        for h in headers {
            r = r.insert_header(*h);
        }
        r.to_request()
    };
    assert_eq!(call_service(&app, req("/private", &[])).await.status(), 404);
    let res = call_service(&app, req("/private", &[("x-token", "secret")])).await;
    assert_eq!(res.body(), "private");
    let token_only = req("/admin", &[("x-token", "secret")]);
    assert_eq!(call_service(&app, token_only).await.status(), 404);
    let both = req("/admin", &[("x-token", "secret"), ("x-role", "admin")]);
    assert_eq!(call_service(&app, both).await.body(), "admin");
    // The method guard still applies next to the extra ones.
    assert_eq!(call(&app, "POST", "/private").await.status(), 404);
    // A refused resource lets the next one with the same path answer.
    assert_eq!(call(&app, "GET", "/closed").await.body(), "fallback");
}
