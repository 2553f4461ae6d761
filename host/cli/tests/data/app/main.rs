//! An application that only uses the runtime attributes.
use tarvo_web::{main, test};

#[main]
async fn main() -> std::io::Result<()> {
    Ok(())
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    async fn starts() {}
}
