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

#[path = "build/bundled.rs"]
mod bundled;
#[path = "build/installed.rs"]
mod installed;
#[path = "build/parallel.rs"]
mod parallel;
#[path = "build/plan.rs"]
mod plan;
#[path = "build/probe.rs"]
mod probe;

use std::env;
use std::ffi::OsString;
use std::path::Path;
use std::process;

use bundled::build_bundled;
use installed::{find_pc_file, link_build_tree, link_installed, pkg_config_core, read_pc};

const CORE_DIR_VAR: &str = "TARVO_CODEGEN_CORE_DIR";
const PREFIX_VAR: &str = "TARVO_CODEGEN_PREFIX";
const NO_PKG_CONFIG_VAR: &str = "TARVO_CODEGEN_NO_PKG_CONFIG";
const COMPILER_HINT: &str = "a C++20 compiler is needed: g++ 12 or clang++ 14 or newer (on Debian \
                             or Ubuntu: apt-get install g++); name another one with CXX";

fn main() {
    for var in [
        CORE_DIR_VAR,
        PREFIX_VAR,
        NO_PKG_CONFIG_VAR,
        "PKG_CONFIG_PATH",
        "PKG_CONFIG",
    ] {
        println!("cargo:rerun-if-env-changed={}", var);
    }
    let version = env::var("CARGO_PKG_VERSION").unwrap_or_default();
    if let Some(dir) = var_os(CORE_DIR_VAR) {
        link_build_tree(Path::new(&dir), &version);
    } else if let Some(prefix) = var_os(PREFIX_VAR) {
        let pc = find_pc_file(Path::new(&prefix)).unwrap_or_else(|| {
            fail(&format!(
                "{}={} holds no installed core (no lib*/pkgconfig/tarvo-codegen.pc); install \
                 one with `cmake --install <build dir> --prefix {}`",
                PREFIX_VAR,
                Path::new(&prefix).display(),
                Path::new(&prefix).display()
            ))
        });
        println!("cargo:rerun-if-changed={}", pc.display());
        let core = read_pc(&pc).unwrap_or_else(|e| fail(&e));
        link_installed(&core, &version, &format!("the core at {}", pc.display())).unwrap_or_else(
            |e| {
                fail(&format!(
                    "{}; install the core of release {} there, or unset {} to build the \
                     bundled core",
                    e, version, PREFIX_VAR
                ))
            },
        );
    } else if let Some(core) = pkg_config_core() {
        let what = "the core that pkg-config found (tarvo-codegen)";
        if let Err(e) = link_installed(&core, &version, what) {
            println!("cargo:warning={}; building the bundled core instead", e);
            build_bundled();
        }
    } else {
        build_bundled();
    }
}

fn fail(message: &str) -> ! {
    eprintln!("error: tarvo-web-codegen: {}", message);
    process::exit(1);
}

fn var_os(name: &str) -> Option<OsString> {
    env::var_os(name).filter(|v| !v.is_empty())
}

/// A tool named by the environment the way C and C++ build scripts look it
/// up: `NAME_<target>`, `NAME_<target with underscores>`, `TARGET_NAME`,
/// `HOST_NAME`, `NAME`. A procedural macro runs on the host, so target and
/// host are the same machine.
fn tool_var(name: &str) -> Option<String> {
    let target = env::var("TARGET").unwrap_or_default();
    let names = [
        format!("{}_{}", name, target),
        format!("{}_{}", name, target.replace('-', "_")),
        format!("TARGET_{}", name),
        format!("HOST_{}", name),
        name.to_string(),
    ];
    for var in &names {
        println!("cargo:rerun-if-env-changed={}", var);
    }
    names
        .iter()
        .find_map(|v| env::var(v).ok().filter(|v| !v.trim().is_empty()))
}

/// The compiler program and the words that CXX gives after it ("ccache g++").
fn compiler() -> (OsString, Vec<OsString>) {
    let cxx = tool_var("CXX").unwrap_or_else(|| "c++".to_string());
    let mut words = cxx.split_whitespace().map(OsString::from);
    let program = words.next().unwrap_or_else(|| OsString::from("c++"));
    (program, words.collect())
}

fn cxx_flags() -> Vec<String> {
    tool_var("CXXFLAGS")
        .map(|f| f.split_whitespace().map(str::to_string).collect())
        .unwrap_or_default()
}

/// libc++ where the flags ask for it or the platform's compiler uses it,
/// libstdc++ otherwise.
fn cxx_runtime(flags: &[String]) -> &'static str {
    let os = env::var("CARGO_CFG_TARGET_OS").unwrap_or_default();
    if flags.iter().any(|f| f == "-stdlib=libc++")
        || matches!(os.as_str(), "macos" | "ios" | "freebsd" | "openbsd")
    {
        "c++"
    } else {
        "stdc++"
    }
}
