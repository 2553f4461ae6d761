//! A small application for the Tarvo Web code generator: every route
//! attribute, a scope, a custom method, a guard, middleware, shared state,
//! the runtime entry point and runtime tests. It prints its route table and
//! answers a few requests in-process.
//!
//! (`broken.rs` beside this file is not part of the program: it holds
//! deliberate mistakes for `tarvo-codegen expand` and `routes` to report.)
use std::cell::Cell;

use tarvo_web::guard::GuardContext;
use tarvo_web::middleware::Logger;
use tarvo_web::test::TestRequest;
use tarvo_web::{get, main, post, route, routes, scope, web, App, HttpResponse, Responder};

const JSON: &str = "application/json";

/// How many greetings the application has sent.
struct Visits(Cell<u32>);

/// Greets whoever asks, and counts the greetings.
#[get("/hello/{name}", name = "hello")]
async fn hello(name: web::Path<String>, visits: web::Data<Visits>) -> impl Responder {
    visits.0.set(visits.0.get() + 1);
    format!("hello {name} (greeting {})", visits.0.get())
}

/// Sends the body back, for JSON requests only; every call is logged.
#[post("/echo", guard = "is_json", wrap = "Logger::default()")]
async fn echo(body: String) -> String {
    body
}

/// Lists the items; PURGE empties the cache in front of it.
#[route("/items", method = "GET", method = "HEAD", method = "PURGE")]
async fn items() -> HttpResponse {
    HttpResponse::Ok().body("apple, pear")
}

/// The same handler for two methods, one registration each.
#[routes]
#[get("/status")]
#[head("/status")]
async fn status() -> &'static str {
    "up"
}

/// The versioned API: every route below is under /api/v1.
#[scope("/api/v1")]
mod api {
    // A module sees only its own imports, so the route attributes are
    // imported here again.
    use tarvo_web::{delete, put, web, HttpResponse};

    #[put("/users/{id:\\d+}")]
    async fn update_user(id: web::Path<u32>, body: String) -> HttpResponse {
        HttpResponse::Ok().body(format!("user {id} is now {body}"))
    }

    #[delete("/users/{id:\\d+}", name = "remove_user")]
    async fn remove_user(id: web::Path<u32>) -> HttpResponse {
        let _ = id;
        HttpResponse::NoContent().finish()
    }
}

/// A guard: true when the request says that its body is JSON.
fn is_json(ctx: &GuardContext<'_>) -> bool {
    ctx.header("content-type") == Some(JSON)
}

fn app() -> App {
    App::new()
        .app_data(web::Data::new(Visits(Cell::new(0))))
        .service(hello)
        .service(echo)
        .service(items)
        .service(status)
        .service(api::update_user)
        .service(api::remove_user)
}

/// The requests that `main` sends: method, path, content type and body.
const REQUESTS: &[(&str, &str, Option<&str>, &str)] = &[
    ("GET", "/hello/ada", None, ""),
    ("GET", "/hello/bob", None, ""),
    ("POST", "/echo", Some(JSON), r#"{"ok":true}"#),
    ("POST", "/echo", Some("text/plain"), "not json"),
    ("PURGE", "/items", None, ""),
    ("HEAD", "/status", None, ""),
    ("PUT", "/api/v1/users/7", None, "admin"),
    ("PUT", "/api/v1/users/seven", None, "admin"),
    ("DELETE", "/api/v1/users/7", None, ""),
    ("GET", "/users/7", None, ""),
];

fn request(method: &str, path: &str, content_type: Option<&str>, body: &str) -> TestRequest {
    let method = tarvo_web::http::Method::from_bytes(method.as_bytes()).expect("a method name");
    let mut req = TestRequest::with_method(method).uri(path).set_payload(body);
    if let Some(content_type) = content_type {
        req = req.insert_header(("content-type", content_type));
    }
    req
}

#[main]
async fn main() {
    let app = app();
    println!("routes:");
    for route in app.routes() {
        // The method guard comes first, the guards of `guard` options after it.
        let (methods, extra) = route.guards.split_first().expect("a method guard");
        let name = route.name.unwrap_or_default();
        let row = format!(
            "{:<15} {:<24} {:<12} {}",
            methods,
            route.pattern,
            name,
            extra.join(" ")
        );
        println!("  {}", row.trim_end());
    }
    println!();
    println!("requests:");
    for (method, path, content_type, body) in REQUESTS {
        let res = app
            .call(request(method, path, *content_type, body).to_request())
            .await;
        println!(
            "  {:<6} {:<22} -> {} {}",
            method,
            path,
            res.status(),
            res.body()
        );
    }
}

#[cfg(test)]
mod tests {
    use tarvo_web::test;

    // The runtime's test attribute: an async test.
    #[test]
    async fn echo_needs_json() {
        let app = super::app();
        let json = super::request("POST", "/echo", Some(super::JSON), "{}").to_request();
        assert_eq!(app.call(json).await.body(), "{}");
        let text = super::request("POST", "/echo", None, "{}").to_request();
        assert_eq!(app.call(text).await.status(), 404);
    }

    #[test]
    async fn scope_prefixes_the_api() {
        let app = super::app();
        assert_eq!(app.url_for("remove_user"), Some("/api/v1/users/{id:\\d+}"));
    }

    mod plain {
        // Nothing imports `test` here: this is the standard library's.
        #[test]
        fn json_is_json() {
            assert_eq!(super::super::JSON, "application/json");
        }
    }
}
