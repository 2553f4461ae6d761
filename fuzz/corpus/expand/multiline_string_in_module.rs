mod m {
    #[tarvo_web::get("/b")]
    pub async fn f() -> &'static str {
        "x
y"
    }
}
