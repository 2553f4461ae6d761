// One handler per method attribute: each answers its own method only.

use tarvo_web::test::call;
use tarvo_web::{App, HttpResponse, Responder};

#[tarvo_web::get("/get")]
async fn get_handler() -> HttpResponse {
    HttpResponse::Ok().body("get")
}

#[tarvo_web::post("/post")]
async fn post_handler() -> String {
    "post".to_string()
}

#[tarvo_web::put("/put")]
async fn put_handler() -> &'static str {
    "put"
}

#[tarvo_web::delete("/delete")]
async fn delete_handler() -> impl Responder {
    "delete"
}

#[tarvo_web::head("/head")]
async fn head_handler() -> HttpResponse {
    HttpResponse::Ok().body("head")
}

#[tarvo_web::connect("/connect")]
async fn connect_handler() -> HttpResponse {
    HttpResponse::Ok().body("connect")
}

#[tarvo_web::options("/options")]
async fn options_handler() -> HttpResponse {
    HttpResponse::Ok().body("options")
}

#[tarvo_web::trace("/trace")]
async fn trace_handler() -> HttpResponse {
    HttpResponse::Ok().body("trace")
}

#[tarvo_web::patch("/patch")]
async fn patch_handler() -> HttpResponse {
    HttpResponse::Ok().body("patch")
}

fn app() -> App {
    App::new()
        .service(get_handler)
        .service(post_handler)
        .service(put_handler)
        .service(delete_handler)
        .service(head_handler)
        .service(connect_handler)
        .service(options_handler)
        .service(trace_handler)
        .service(patch_handler)
}

const METHODS: [&str; 9] = [
    "GET", "POST", "PUT", "DELETE", "HEAD", "CONNECT", "OPTIONS", "TRACE", "PATCH",
];

#[tarvo_web::test]
async fn each_method_answers_only_its_own() {
    let app = app();
    for route in METHODS {
        let path = format!("/{}", route.to_lowercase());
        for method in METHODS {
            let res = call(&app, method, &path).await;
            if method == route {
                assert_eq!(res.status(), 200, "{} {}", method, path);
                assert_eq!(res.body(), route.to_lowercase());
            } else {
                assert_eq!(
                    res.status(),
                    404,
                    "{} {} must not be answered",
                    method,
                    path
                );
            }
        }
        assert_eq!(call(&app, "CUSTOM", &path).await.status(), 404);
    }
}

#[tarvo_web::test]
async fn the_struct_is_named_after_the_handler_and_resources_too() {
    let app = app();
    assert_eq!(app.url_for("get_handler"), Some("/get"));
    assert_eq!(app.url_for("patch_handler"), Some("/patch"));
    assert_eq!(app.patterns().len(), 9);
}

// Imported by name, as applications write it.
mod imported {
    use tarvo_web::{get, post, HttpResponse};

    #[get("/imported")]
    pub async fn imported_get() -> HttpResponse {
        HttpResponse::Ok().body("imported")
    }

    #[post("/imported")]
    pub(crate) async fn imported_post() -> HttpResponse {
        HttpResponse::Created().body("created")
    }
}

#[tarvo_web::test]
async fn imported_attributes_work_the_same() {
    let app = App::new()
        .service(imported::imported_get)
        .service(imported::imported_post);
    assert_eq!(call(&app, "GET", "/imported").await.body(), "imported");
    assert_eq!(call(&app, "POST", "/imported").await.status(), 201);
}
