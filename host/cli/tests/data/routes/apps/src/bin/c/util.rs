use tarvo_web::get;

#[get("/status")]
async fn status_again() -> &'static str {
    "ok"
}
