// The guard's tokens carry the literal's span: the compiler's own error
// about them points at the literal.

use tarvo_web::{get, route, HttpResponse};

#[get("/", guard = "missing_guard")]
async fn guarded() -> HttpResponse {
    HttpResponse::Ok().finish()
}
