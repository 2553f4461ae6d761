// Runs the programs whose entry point carries `#[main]`.

use std::process::Command;

fn run(exe: &str, args: &[&str]) -> (bool, String) {
    let out = Command::new(exe)
        .args(args)
        .output()
        .expect("the fixture program runs");
    (
        out.status.success(),
        String::from_utf8_lossy(&out.stdout).into_owned(),
    )
}

#[test]
fn main_runs_the_async_body_to_completion() {
    let (ok, stdout) = run(env!("CARGO_BIN_EXE_runtime_main"), &[]);
    assert!(ok);
    assert_eq!(stdout, "main ran: 42\n");
}

#[test]
fn main_keeps_the_return_type() {
    let exe = env!("CARGO_BIN_EXE_runtime_main_result");
    assert_eq!(
        run(exe, &[]),
        (true, "main returned Ok after 7\n".to_string())
    );
    let (ok, stdout) = run(exe, &["--fail"]);
    assert!(!ok, "an Err from main fails the program");
    assert_eq!(stdout, "main returned Ok after 7\n");
}
