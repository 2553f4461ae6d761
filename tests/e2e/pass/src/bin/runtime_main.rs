// `#[tarvo_web::main]` on the application's entry point, as written by hand.

async fn double(x: u32) -> u32 {
    tarvo_web::rt::yield_now().await;
    x * 2
}

#[tarvo_web::main]
async fn main() {
    let n = double(21).await;
    println!("main ran: {}", n);
}
