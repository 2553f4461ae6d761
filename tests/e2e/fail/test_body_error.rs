// Errors inside `#[test]` bodies point into the bodies, several of them.

#[tarvo_web::test]
async fn unknown_function() {
    let value = compute_answer();
    assert_eq!(value, 42);
}

use tarvo_web::test;

#[test]
async fn wrong_method() {
    let text = String::from("x");
    text.no_such_method();
}
