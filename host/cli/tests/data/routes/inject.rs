use tarvo_web::get;

// A path and a name that would recolour the terminal and forge a table row.
#[get("/a\u{1b}]0;pwned\u{7}\nFAKE    /row", name = "n\u{202e}x")]
async fn f() -> u8 {
    0
}
