// The code that the route attributes generate, written out by hand in the
// exact shape they print it, against the framework stub: it shows that the
// stub offers every item the generated code names, in the shapes it uses
// (the paths, the chained calls, the guard forms), independently of the
// code generator.

use tarvo_web::test::call;
use tarvo_web::{App, HttpResponse};

fn has_token(ctx: &tarvo_web::guard::GuardContext<'_>) -> bool {
    ctx.header("x-token").is_some()
}

/// Handler docs go on the struct too.
#[allow(non_camel_case_types, missing_docs)]
pub struct index;
impl ::tarvo_web::dev::HttpServiceFactory for index {
    fn register(self, __config: &mut tarvo_web::dev::AppService) {
        /// Handler docs go on the struct too.
        async fn index() -> HttpResponse {
            HttpResponse::Ok().body("index")
        }
        let __resource = ::tarvo_web::Resource::new("/test")
            .name("index")
            .guard(::tarvo_web::guard::Get())
            .to(index);
        ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
    }
}

#[allow(non_camel_case_types, missing_docs)]
pub struct multi;
impl ::tarvo_web::dev::HttpServiceFactory for multi {
    fn register(self, __config: &mut tarvo_web::dev::AppService) {
        async fn multi() -> &'static str {
            "multi"
        }
        let __resource = ::tarvo_web::Resource::new("/multi")
            .name("multi")
            .guard(
                ::tarvo_web::guard::Any(::tarvo_web::guard::Get())
                    .or(::tarvo_web::guard::Method(
                        ::tarvo_web::http::Method::from_bytes("CUSTOM".as_bytes()).unwrap(),
                    ))
                    .or(::tarvo_web::guard::Head()),
            )
            .guard(::tarvo_web::guard::fn_guard(has_token))
            .wrap(tarvo_web::middleware::DefaultHeaders::new().add(("x-w", "1")))
            .to(multi);
        ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
        let __resource = ::tarvo_web::Resource::new("/second")
            .name("second")
            .guard(::tarvo_web::guard::Patch())
            .to(multi);
        ::tarvo_web::dev::HttpServiceFactory::register(__resource, __config);
    }
}

#[tarvo_web::test]
async fn the_generated_shape_registers_and_dispatches() {
    let app = App::new().service(index).service(multi);
    assert_eq!(call(&app, "GET", "/test").await.body(), "index");
    assert_eq!(call(&app, "POST", "/test").await.status(), 404);
    let req = |method: &str| {
        let method = tarvo_web::http::Method::from_bytes(method.as_bytes()).unwrap();
        tarvo_web::test::TestRequest::with_method(method)
            .uri("/multi")
            .insert_header(("x-token", "t"))
            .to_request()
    };
    for method in ["GET", "HEAD", "CUSTOM"] {
        let res = tarvo_web::test::call_service(&app, req(method)).await;
        assert_eq!(
            (res.body(), res.header("x-w")),
            ("multi", Some("1")),
            "{}",
            method
        );
    }
    assert_eq!(
        tarvo_web::test::call_service(&app, req("POST"))
            .await
            .status(),
        404
    );
    assert_eq!(
        call(&app, "GET", "/multi").await.status(),
        404,
        "the fn guard refuses"
    );
    assert_eq!(call(&app, "PATCH", "/second").await.body(), "multi");
    assert_eq!(app.url_for("second"), Some("/second"));
    assert!(tarvo_web::http::Method::from_bytes(b"").is_err());
    assert!(tarvo_web::http::Method::from_bytes(b"BAD METHOD").is_err());
}
