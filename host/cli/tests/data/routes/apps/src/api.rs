use tarvo_web::get;

#[get("/health")]
async fn health_again() -> &'static str {
    "ok"
}
