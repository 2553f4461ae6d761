// Names and paths that hold characters written as escapes: bidirectional
// controls, which the compiler refuses raw in a literal, and terminal
// controls. The literals that the macros make from them compile, and carry
// the same values.

use tarvo_web::test::call;
use tarvo_web::{get, scope, App, HttpResponse};

#[get("/x", name = "a\u{202e}b")]
async fn override_name() -> HttpResponse {
    HttpResponse::Ok().body("override")
}

#[get("/y", name = "\u{2066}i\u{2069}\u{200f}\u{1b}[0m\u{9b}")]
async fn isolate_name() -> HttpResponse {
    HttpResponse::Ok().body("isolate")
}

#[scope("/a\u{2066}")]
mod isolated {
    use tarvo_web::{get, HttpResponse};

    #[get("/b\u{202a}", name = "isolated")]
    pub async fn inner() -> HttpResponse {
        HttpResponse::Ok().body("inner")
    }
}

#[tarvo_web::test]
async fn escaped_characters_keep_their_values() {
    let app = App::new()
        .service(override_name)
        .service(isolate_name)
        .service(isolated::inner);
    assert_eq!(app.url_for("a\u{202e}b"), Some("/x"));
    assert_eq!(app.url_for("\u{2066}i\u{2069}\u{200f}\u{1b}[0m\u{9b}"), Some("/y"));
    assert_eq!(app.url_for("isolated"), Some("/a\u{2066}/b\u{202a}"));
    let res = call(&app, "GET", "/a\u{2066}/b\u{202a}").await;
    assert_eq!((res.status(), res.body()), (200, "inner"));
}
