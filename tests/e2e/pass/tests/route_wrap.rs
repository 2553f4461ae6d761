// `wrap` options: middleware around the handler, in option order (the one
// given last is outermost), and options in any order.

use std::cell::RefCell;

use tarvo_web::dev::{BoxFuture, Next, Transform};
use tarvo_web::middleware::DefaultHeaders;
use tarvo_web::test::call;
use tarvo_web::{get, route, App, HttpRequest, HttpResponse};

thread_local! {
    static LOG: RefCell<Vec<String>> = RefCell::new(Vec::new());
}

fn log(entry: String) {
    LOG.with(|l| l.borrow_mut().push(entry));
}

fn take_log() -> Vec<String> {
    LOG.with(|l| l.borrow_mut().drain(..).collect())
}

struct Recorder(&'static str);

impl Transform for Recorder {
    fn call(&self, req: HttpRequest, next: Next) -> BoxFuture<HttpResponse> {
        let tag = self.0;
        Box::pin(async move {
            log(format!("enter {}", tag));
            let res = next.call(req).await;
            log(format!("leave {}", tag));
            res
        })
    }
}

fn accept_all(_: &tarvo_web::guard::GuardContext<'_>) -> bool {
    true
}

#[get(
    "/header",
    wrap = "DefaultHeaders::new().add((\"x-version\", \"1.2\"))"
)]
async fn with_header() -> HttpResponse {
    HttpResponse::Ok().body("header")
}

#[get("/order", wrap = "Recorder(\"inner\")", wrap = "Recorder(\"outer\")")]
async fn ordered() -> HttpResponse {
    log("handler".to_string());
    HttpResponse::Ok().body("order")
}

#[route(
    "/mixed",
    wrap = "Recorder(\"w\")",
    guard = "accept_all",
    method = "POST",
    name = "mixed"
)]
async fn mixed() -> HttpResponse {
    HttpResponse::Ok().body("mixed")
}

#[tarvo_web::test]
async fn middleware_wraps_the_handler() {
    let app = App::new()
        .service(with_header)
        .service(ordered)
        .service(mixed);
    let res = call(&app, "GET", "/header").await;
    assert_eq!(res.header("x-version"), Some("1.2"));
    assert_eq!(res.body(), "header");

    take_log();
    assert_eq!(call(&app, "GET", "/order").await.body(), "order");
    assert_eq!(
        take_log(),
        [
            "enter outer",
            "enter inner",
            "handler",
            "leave inner",
            "leave outer"
        ]
    );

    assert_eq!(call(&app, "POST", "/mixed").await.body(), "mixed");
    assert_eq!(take_log(), ["enter w", "leave w"]);
    assert_eq!(call(&app, "GET", "/mixed").await.status(), 404);
    assert!(
        take_log().is_empty(),
        "a refused request never reaches the middleware"
    );
    assert_eq!(app.url_for("mixed"), Some("/mixed"));
}
