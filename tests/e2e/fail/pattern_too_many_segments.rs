// At most sixteen dynamic segments.

use tarvo_web::{get, route, HttpResponse};

#[get("/{s0}/{s1}/{s2}/{s3}/{s4}/{s5}/{s6}/{s7}/{s8}/{s9}/{s10}/{s11}/{s12}/{s13}/{s14}/{s15}/{s16}")]
async fn seventeen() -> HttpResponse {
    HttpResponse::Ok().finish()
}
