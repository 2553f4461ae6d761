// A malformed pattern inside a scope stops the scope itself.

use tarvo_web::scope;

#[scope("/api")]
mod api {
    use tarvo_web::{get, HttpResponse};

    #[get("/{id")]
    async fn unclosed() -> HttpResponse {
        HttpResponse::Ok().finish()
    }
}
