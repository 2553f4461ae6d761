// Handlers as applications write them: any visibility, not async, taking
// the request, with doc comments and attributes, generic-free responders,
// dynamic path segments.

use tarvo_web::test::call;
use tarvo_web::{get, post, App, HttpRequest, HttpResponse, Responder};

/// Documented handler; the doc comment is copied to the generated struct.
#[get("/documented")]
pub(crate) async fn documented() -> impl Responder {
    "documented"
}

#[get("/user/{id}")]
async fn user(req: HttpRequest) -> String {
    format!("user {}", req.match_info("id").unwrap_or("?"))
}

#[get("/files/{tail}*")]
async fn files(req: HttpRequest) -> String {
    format!("file {}", req.match_info("tail").unwrap_or(""))
}

#[post("/fallible")]
async fn fallible() -> Result<HttpResponse, String> {
    Err("refused".to_string())
}

#[get("/unit")]
#[allow(clippy::unused_async)]
async fn unit() -> () {}

#[get("/inner-attrs")]
async fn inner_attrs() -> HttpResponse {
    #![allow(unused_mut)]
    let mut body = String::from("inner");
    body.push('!');
    HttpResponse::Ok().body(body)
}

#[tarvo_web::test]
async fn handlers_of_every_form_serve() {
    let app = App::new()
        .service(documented)
        .service(user)
        .service(files)
        .service(fallible)
        .service(unit)
        .service(inner_attrs);
    assert_eq!(call(&app, "GET", "/documented").await.body(), "documented");
    assert_eq!(call(&app, "GET", "/user/42").await.body(), "user 42");
    assert_eq!(call(&app, "GET", "/user/").await.status(), 404);
    assert_eq!(
        call(&app, "GET", "/files/a/b.txt").await.body(),
        "file a/b.txt"
    );
    let res = call(&app, "POST", "/fallible").await;
    assert_eq!((res.status(), res.body()), (500, "refused"));
    assert_eq!(call(&app, "GET", "/unit").await.status(), 204);
    assert_eq!(call(&app, "GET", "/inner-attrs").await.body(), "inner!");
}
