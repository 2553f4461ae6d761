// `#[main]` imported by name, with arguments (which the attribute ignores)
// and an entry point that returns a Result.

use tarvo_web::main;

#[main(system = "::some::other::System")]
async fn main() -> std::io::Result<()> {
    let value: Result<u32, std::io::Error> = Ok(7);
    let seven = value?;
    tarvo_web::rt::yield_now().await;
    println!("main returned Ok after {}", seven);
    if std::env::args().any(|a| a == "--fail") {
        return Err(std::io::Error::new(
            std::io::ErrorKind::Other,
            "asked to fail",
        ));
    }
    Ok(())
}
