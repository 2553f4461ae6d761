// `#[test]` on async tests: by path, imported by name (which then also
// stands for the standard test attribute in this file), with arguments, with
// further attributes and with a Result return type.

use tarvo_web::test;

async fn answer() -> u32 {
    tarvo_web::rt::yield_now().await;
    42
}

#[tarvo_web::test]
async fn by_path() {
    assert_eq!(answer().await, 42);
}

#[test]
async fn imported_by_name() {
    assert_eq!(answer().await, 42);
}

#[test(system = "ignored")]
async fn arguments_are_ignored() {
    assert_eq!(answer().await, 42);
}

#[test]
#[should_panic(expected = "boom")]
async fn later_attributes_stay() {
    answer().await;
    panic!("boom");
}

#[test]
#[ignore]
async fn ignored_test_is_not_run() {
    panic!("an ignored test ran");
}

#[test]
async fn returns_a_result() -> Result<(), String> {
    let n: u32 = "42".parse().map_err(|e| format!("{:?}", e))?;
    assert_eq!(n, answer().await);
    Ok(())
}

/// A doc comment before the attribute.
#[test]
async fn documented() {
    #![allow(unused_variables)]
    let unused = answer().await;
}
