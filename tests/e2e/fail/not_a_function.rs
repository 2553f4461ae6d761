// Route attributes go on functions.

use tarvo_web::{get, route, HttpResponse};

#[get("/")]
struct NotAFunction;
