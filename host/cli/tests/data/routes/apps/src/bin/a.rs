use tarvo_web::get;

#[get("/status")]
async fn status() -> &'static str {
    "ok"
}
