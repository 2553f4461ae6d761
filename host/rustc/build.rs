//! Puts the C++ code-generation core into this crate: an installed core of
//! this crate's release when one is named or found, otherwise the bundled
//! sources, compiled here with the C++ compiler (no CMake, no crates).
//!
//! Where the core comes from, in this order:
//! - `TARVO_CODEGEN_CORE_DIR`: a CMake build directory of the repository in
//!   which the target `tarvo_bridge` has been built;
//! - `TARVO_CODEGEN_PREFIX`: an install prefix (`cmake --install`);
//! - `pkg-config tarvo-codegen` (`PKG_CONFIG_PATH` honoured), unless
//!   `TARVO_CODEGEN_NO_PKG_CONFIG` is set;
//! - the sources: `core-src/` beside this file in a packaged crate, the
//!   repository around it otherwise.
//!
//! An installed core of another release is refused: the crate and the core
//! speak one release's interface.
//!
//! Every user's first build compiles this script before anything else of
//! the crate can start, so it is written to compile fast. What an unoptimised
//! build script costs is mostly the generic code of the standard library that
//! it instantiates (each instantiation compiled in the script, each module of
//! the standard library that it reaches a codegen unit of its own), so it
//! uses few types and plain loops rather than closures handed to generic
//! adapters, and no hash maps, channels, sorts, threads or locks (one thread
//! starts the compilers and looks in on them). The files under build/ are
//! included into this one module.

use std::env;
use std::ffi::{OsStr, OsString};
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::thread;

include!("build/probe.rs");
include!("build/installed.rs");
include!("build/plan.rs");
include!("build/parallel.rs");
include!("build/bundled.rs");

const CORE_DIR_VAR: &str = "TARVO_CODEGEN_CORE_DIR";
const PREFIX_VAR: &str = "TARVO_CODEGEN_PREFIX";
const NO_PKG_CONFIG_VAR: &str = "TARVO_CODEGEN_NO_PKG_CONFIG";
const COMPILER_HINT: &str = "a C++20 compiler is needed: g++ 12 or clang++ 14 or newer (on Debian \
                             or Ubuntu: apt-get install g++); name another one with CXX";

fn main() {
    let vars = [
        CORE_DIR_VAR,
        PREFIX_VAR,
        NO_PKG_CONFIG_VAR,
        "PKG_CONFIG_PATH",
        "PKG_CONFIG",
    ];
    for var in vars.iter() {
        cargo("rerun-if-env-changed", &var);
    }
    // Built without debug information (a dependency's default), the plug-in
    // needs none of the precompiled standard library's either, which would
    // take the linker a third of its time to copy in.
    if env_string("DEBUG") == "false" && env_string("CARGO_CFG_TARGET_OS") == "linux" {
        cargo("rustc-link-arg", &"-Wl,--strip-debug");
    }
    let version = env_string("CARGO_PKG_VERSION");
    if let Some(dir) = var_os(CORE_DIR_VAR) {
        link_build_tree(Path::new(&dir), &version);
    } else if let Some(prefix) = var_os(PREFIX_VAR) {
        let prefix = Path::new(&prefix);
        let pc = match find_pc_file(prefix) {
            Some(pc) => pc,
            None => fail(format_args!(
                "{}={} holds no installed core (no lib*/pkgconfig/tarvo-codegen.pc); install \
                 one with `cmake --install <build dir> --prefix {}`",
                PREFIX_VAR,
                prefix.display(),
                prefix.display()
            )),
        };
        cargo("rerun-if-changed", &pc.display());
        let core = read_pc(&pc);
        let what = format!("the core at {}", pc.display());
        if let Err(e) = link_installed(&core, &version, &what) {
            fail(format_args!(
                "{}; install the core of release {} there, or unset {} to build the bundled core",
                e, version, PREFIX_VAR
            ));
        }
    } else if let Some(core) = pkg_config_core() {
        let what = "the core that pkg-config found (tarvo-codegen)";
        if let Err(e) = link_installed(&core, &version, what) {
            cargo(
                "warning",
                &format_args!("{}; building the bundled core instead", e),
            );
            build_bundled();
        }
    } else {
        build_bundled();
    }
}

fn fail(message: std::fmt::Arguments) -> ! {
    eprintln!("error: tarvo-web-codegen: {}", message);
    process::exit(1);
}

/// A line for Cargo, "cargo:KEY=VALUE": the printing machinery once for all
/// of them.
fn cargo(key: &str, value: &dyn std::fmt::Display) {
    println!("cargo:{}={}", key, value);
}

fn var_os(name: &str) -> Option<OsString> {
    match env::var_os(name) {
        Some(v) if !v.is_empty() => Some(v),
        _ => None,
    }
}

/// A variable as text; empty when unset or not Unicode.
fn env_string(name: &str) -> String {
    env::var(name).unwrap_or_default()
}

/// The words of a text, split at ASCII white space.
fn words(text: &str) -> Vec<String> {
    let bytes = text.as_bytes();
    let mut words = Vec::new();
    let mut start = 0;
    for i in 0..=bytes.len() {
        if i == bytes.len() || bytes[i].is_ascii_whitespace() {
            if start < i {
                words.push(text[start..i].to_string());
            }
            start = i + 1;
        }
    }
    words
}

/// The text without the ASCII white space at its ends.
fn trim(text: &str) -> &str {
    let bytes = text.as_bytes();
    let mut start = 0;
    let mut end = bytes.len();
    while start < end && bytes[start].is_ascii_whitespace() {
        start += 1;
    }
    while end > start && bytes[end - 1].is_ascii_whitespace() {
        end -= 1;
    }
    &text[start..end]
}

/// The lines of a list file that are neither empty nor comments, trimmed.
fn list_lines(text: &str) -> Vec<&str> {
    let mut lines = Vec::new();
    let mut rest = text;
    while !rest.is_empty() {
        let end = find_byte(rest, b'\n').unwrap_or(rest.len());
        let line = trim(&rest[..end]);
        if !line.is_empty() && line.as_bytes()[0] != b'#' {
            lines.push(line);
        }
        rest = if end < rest.len() {
            &rest[end + 1..]
        } else {
            ""
        };
    }
    lines
}

/// Where `byte` first is in `text`.
fn find_byte(text: &str, byte: u8) -> Option<usize> {
    find_in(text.as_bytes(), 0, byte)
}

/// Where `byte` first is in `bytes` from `at` on. (The build script runs
/// unoptimised: a while loop over indices costs no calls per byte.)
fn find_in(bytes: &[u8], mut at: usize, byte: u8) -> Option<usize> {
    while at < bytes.len() {
        if bytes[at] == byte {
            return Some(at);
        }
        at += 1;
    }
    None
}

/// Where `needle` first is in `text` (plain loops compile to less than the
/// standard library's searchers).
fn find(text: &str, needle: &str) -> Option<usize> {
    let (text, needle) = (text.as_bytes(), needle.as_bytes());
    let mut at = 0;
    while at + needle.len() <= text.len() {
        if &text[at..at + needle.len()] == needle {
            return Some(at);
        }
        at += 1;
    }
    None
}

/// A decimal number.
fn number(text: &str) -> Option<u64> {
    if text.is_empty() || text.len() > 18 {
        return None;
    }
    let mut value = 0;
    for &b in text.as_bytes() {
        if !b.is_ascii_digit() {
            return None;
        }
        value = value * 10 + (b - b'0') as u64;
    }
    Some(value)
}

/// The words with `separator` between them.
fn join(words: &[String], separator: &str) -> String {
    let mut joined = String::new();
    for i in 0..words.len() {
        if i > 0 {
            joined.push_str(separator);
        }
        joined.push_str(&words[i]);
    }
    joined
}

/// The text with every ASCII `from` replaced by the ASCII `to`.
fn replace(text: &str, from: u8, to: u8) -> String {
    let mut replaced = text.as_bytes().to_vec();
    for b in replaced.iter_mut() {
        if *b == from {
            *b = to;
        }
    }
    String::from_utf8(replaced).unwrap_or_default()
}

fn read_text(path: &Path) -> String {
    match fs::read_to_string(path) {
        Ok(text) => text,
        Err(e) => fail(format_args!("cannot read {}: {}", path.display(), e)),
    }
}

/// A tool named by the environment the way C and C++ build scripts look it
/// up: `NAME_<target>`, `NAME_<target with underscores>`, `TARGET_NAME`,
/// `HOST_NAME`, `NAME`. A procedural macro runs on the host, so target and
/// host are the same machine.
fn tool_var(name: &str) -> Option<String> {
    let target = env_string("TARGET");
    let names = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, replace(&target, b'-', b'_')),
        format!("TARGET_{}", name),
        format!("HOST_{}", name),
        name.to_string(),
    ];
    let mut found = None;
    for var in &names {
        cargo("rerun-if-env-changed", &var);
        if found.is_none() {
            let value = env_string(var);
            if !trim(&value).is_empty() {
                found = Some(value);
            }
        }
    }
    found
}

/// The compiler program and the words that CXX gives after it ("ccache g++").
fn compiler() -> Vec<String> {
    let mut cxx = words(&tool_var("CXX").unwrap_or_default());
    if cxx.is_empty() {
        cxx.push("c++".to_string());
    }
    cxx
}

fn cxx_flags() -> Vec<String> {
    words(&tool_var("CXXFLAGS").unwrap_or_default())
}

/// libc++ where the flags ask for it or the platform's compiler uses it,
/// libstdc++ otherwise.
fn cxx_runtime(flags: &[String]) -> &'static str {
    let os = env_string("CARGO_CFG_TARGET_OS");
    let mut libcxx = false;
    for flag in flags {
        libcxx = libcxx || flag == "-stdlib=libc++";
    }
    if libcxx || os == "macos" || os == "ios" || os == "freebsd" || os == "openbsd" {
        "c++"
    } else {
        "stdc++"
    }
}

/// A command of words: the program, then its first arguments.
fn command(words: &[String]) -> Command {
    let mut command = Command::new(&words[0]);
    for word in &words[1..] {
        command.arg(word);
    }
    command
}

/// Runs a command to its end: its output, or the reason it could not run.
fn run_output(command: &mut Command) -> Result<process::Output, String> {
    match command.stdin(Stdio::null()).output() {
        Ok(output) => Ok(output),
        Err(e) => Err(format!("{}", e)),
    }
}

/// A program's output as text.
fn lossy(bytes: &[u8]) -> String {
    String::from_utf8_lossy(bytes).into_owned()
}

/// Adds an argument: one instantiation of the generic `Command::arg` for
/// paths and words alike.
fn arg(command: &mut Command, arg: &OsStr) {
    command.arg(arg);
}
