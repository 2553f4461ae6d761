use tarvo_web::{get, post, route, scope};

#[get("/users/{id}", guard = "is_admin", guard = "is_local")]
async fn admin() -> &'static str {
    "admin"
}

#[get(r"/users/{id:\d+}")]
async fn show() -> &'static str {
    "show"
}

#[post("/users/{id}")]
async fn update() -> &'static str {
    "update"
}

#[route("/any", method = "PURGE")]
async fn any() -> &'static str {
    "any"
}

#[scope("/api")]
mod api {
    use tarvo_web::get;

    #[get("/files/{tail}*")]
    async fn files() -> &'static str {
        "files"
    }
}
