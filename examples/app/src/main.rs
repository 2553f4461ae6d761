//! A small example application for the Tarvo Web code generator: every
//! route attribute, a scope, a custom method, guards, middleware, the
//! runtime entry point and a runtime test.
use tarvo_web::middleware::Logger;
use tarvo_web::{get, main, post, route, routes, scope, web, HttpResponse, Responder};

const JSON: &str = "application/json";

/// Greets whoever asks.
#[get("/hello/{name}", name = "hello")]
async fn hello(name: web::Path<String>) -> impl Responder {
    HttpResponse::Ok().body(format!("hello {name}"))
}

/// Sends the body back, for JSON requests only.
#[post("/echo", guard = "is_json", wrap = "Logger::default()")]
async fn echo(body: String) -> String {
    body
}

/// Lists the items; PURGE empties the cache in front of it.
#[route("/items", method = "GET", method = "HEAD", method = "PURGE")]
async fn items() -> HttpResponse {
    HttpResponse::Ok().finish()
}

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
    async fn update_user(id: web::Path<u32>) -> HttpResponse {
        let _ = id;
        HttpResponse::Ok().finish()
    }

    #[delete("/users/{id:\\d+}", name = "remove_user")]
    async fn remove_user(id: web::Path<u32>) -> HttpResponse {
        let _ = id;
        HttpResponse::NoContent().finish()
    }
}

fn is_json(ctx: &tarvo_web::guard::GuardContext<'_>) -> bool {
    ctx.header("content-type") == Some(JSON)
}

#[main]
async fn main() -> std::io::Result<()> {
    tarvo_web::HttpServer::new(|| {
        tarvo_web::App::new()
            .service(hello)
            .service(echo)
            .service(items)
            .service(status)
            .service(api::update_user)
            .service(api::remove_user)
    })
    .bind(("127.0.0.1", 8080))?
    .run()
    .await
}

#[cfg(test)]
mod tests {
    use tarvo_web::test;

    // The runtime's test attribute: an async test.
    #[test]
    async fn json_guard_needs_the_header() {
        let req = tarvo_web::test::TestRequest::default().to_srv_request();
        assert!(!super::is_json(&req.guard_ctx()));
    }

    mod plain {
        // Nothing imports `test` here: this is the standard library's.
        #[test]
        fn json_is_json() {
            assert_eq!(super::super::JSON, "application/json");
        }
    }
}
