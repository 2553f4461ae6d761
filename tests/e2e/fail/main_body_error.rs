// A type error inside a `#[main]` body is reported at the body's own tokens:
// the spans survive the trip through the code generator.

#[tarvo_web::main]
async fn main() {
    let port: u16 = "8080";
    println!("{}", port);
}
