// A handler must declare its return type.

use tarvo_web::{get, route, HttpResponse};

#[get("/")]
async fn index() {
    println!("no return type");
}
