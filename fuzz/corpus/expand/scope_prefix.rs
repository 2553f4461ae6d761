// `scope` on a module: the prefix goes in front of every route attribute's
// path on the module's functions, and nowhere else.

use tarvo_web::test::call;
use tarvo_web::{route, scope, App};

#[scope("/api")]
mod api {
    use tarvo_web::{get, route, routes, HttpResponse};

    #[get("/hello", name = "hello")]
    pub async fn hello() -> HttpResponse {
        HttpResponse::Ok().body("hello")
    }

    #[route("/both", method = "GET", method = "POST")]
    pub async fn both() -> HttpResponse {
        HttpResponse::Ok().body("both")
    }

    #[get("/")]
    pub async fn root() -> HttpResponse {
        HttpResponse::Ok().body("root")
    }

    #[get("")]
    pub async fn bare() -> HttpResponse {
        HttpResponse::Ok().body("bare")
    }

    #[routes]
    #[get("/r1")]
    #[post("/r2")]
    pub async fn stacked() -> HttpResponse {
        HttpResponse::Ok().body("stacked")
    }

    #[tarvo_web::get("/unprefixed")]
    pub async fn full_path() -> HttpResponse {
        HttpResponse::Ok().body("unprefixed")
    }

    pub mod nested {
        use tarvo_web::{get, HttpResponse};

        #[get("/nested")]
        pub async fn nested() -> HttpResponse {
            HttpResponse::Ok().body("nested")
        }
    }

    #[tarvo_web::scope("/v2")]
    pub mod v2 {
        use tarvo_web::{get, HttpResponse};

        #[get("/items")]
        pub async fn items() -> HttpResponse {
            HttpResponse::Ok().body("v2 items")
        }
    }
}

#[scope("")]
mod empty_prefix {
    #[tarvo_web::get("/same")]
    pub async fn same() -> tarvo_web::HttpResponse {
        tarvo_web::HttpResponse::Ok().body("same")
    }

    #[super::route("/x", method = "GET")]
    pub async fn aliased() -> &'static str {
        "x"
    }
}

#[tarvo_web::test]
async fn routes_in_the_module_get_the_prefix() {
    let app = App::new()
        .service(api::hello)
        .service(api::both)
        .service(api::root)
        .service(api::bare)
        .service(api::stacked)
        .service(api::full_path)
        .service(api::nested::nested)
        .service(api::v2::items)
        .service(empty_prefix::same)
        .service(empty_prefix::aliased);
    let cases: &[(&str, &str, &str)] = &[
        ("GET", "/api/hello", "hello"),
        ("GET", "/api/both", "both"),
        ("POST", "/api/both", "both"),
        ("GET", "/api/", "root"),
        ("GET", "/api", "bare"),
        ("GET", "/api/r1", "stacked"),
        ("POST", "/api/r2", "stacked"),
        ("GET", "/unprefixed", "unprefixed"),
        ("GET", "/nested", "nested"),
        ("GET", "/v2/items", "v2 items"),
        ("GET", "/same", "same"),
        ("GET", "/x", "x"),
    ];
    for (method, path, body) in cases {
        let res = call(&app, method, path).await;
        assert_eq!(
            (res.status(), res.body()),
            (200, *body),
            "{} {}",
            method,
            path
        );
    }
    assert_eq!(app.url_for("hello"), Some("/api/hello"));
    assert_eq!(call(&app, "GET", "/hello").await.status(), 404);
}
