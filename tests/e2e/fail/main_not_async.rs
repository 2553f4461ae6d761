// `#[main]` does not look at its item: a function that is not async goes on
// to the runtime's own attribute, which refuses it.

#[tarvo_web::main]
fn main() {}
