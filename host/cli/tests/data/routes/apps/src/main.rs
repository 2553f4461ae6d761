use tarvo_web::get;
mod api;
#[get("/health")]
async fn health() -> &'static str {
    "ok"
}
