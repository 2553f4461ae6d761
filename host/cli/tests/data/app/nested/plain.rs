// No attribute of the library: expansion changes nothing.
#[test]
fn std_test() {
    assert_eq!(1 + 1, 2);
}
