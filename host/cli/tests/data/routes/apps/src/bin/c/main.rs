use tarvo_web::get;
mod util;
#[get("/status")]
async fn status() -> &'static str {
    "ok"
}
