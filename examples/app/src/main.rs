//! A small example application for the Tarvo Web code generator.
use tarvo_web::{get, main, post, route, routes, scope, HttpResponse, Responder};

/// Greets whoever asks.
#[get("/hello/{name}", name = "hello")]
async fn hello() -> impl Responder {
    HttpResponse::Ok().body("hello")
}

#[post("/echo", guard = "is_json", wrap = "Logger::default()")]
async fn echo(body: String) -> String {
    body
}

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

#[scope("/api/v1")]
mod api {
    use tarvo_web::{delete, put, HttpResponse};

    #[put("/users/{id:\\d+}")]
    async fn update_user() -> HttpResponse {
        HttpResponse::Ok().finish()
    }

    #[delete("/users/{id:\\d+}", name = "remove_user")]
    async fn remove_user() -> HttpResponse {
        HttpResponse::NoContent().finish()
    }
}

fn is_json(ctx: &tarvo_web::guard::GuardContext<'_>) -> bool {
    ctx.header("content-type") == Some("application/json")
}

#[main]
async fn main() -> std::io::Result<()> {
    tarvo_web::HttpServer::new(|| {
        tarvo_web::App::new()
            .service(hello)
            .service(echo)
            .service(items)
            .service(status)
            .service(tarvo_web::web::scope("").configure(api::config))
    })
    .bind(("127.0.0.1", 8080))?
    .run()
    .await
}
