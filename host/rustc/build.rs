//! Builds the C++ code-generation core with CMake and links it statically, or
//! links a core that was built beforehand when TARVO_CODEGEN_CORE_DIR names
//! its CMake build directory.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command};

const CORE_DIR_VAR: &str = "TARVO_CODEGEN_CORE_DIR";
/// Written by host/rustc/CMakeLists.txt: what to link, in order.
const LIBS_FILE: &str = "tarvo_bridge_libs.txt";
/// The core's source folders, relative to the repository root.
const CORE_SOURCES: &[&str] = &[
    "support",
    "syntax",
    "regex",
    "router",
    "codegen",
    "host/rustc/core",
    "host/rustc/include",
    "host/rustc/CMakeLists.txt",
    "CMakeLists.txt",
    "cmake",
];
const INSTALL_HINT: &str = "install them (on Debian or Ubuntu: apt-get install cmake g++), \
                            or set TARVO_CODEGEN_CORE_DIR to the CMake build directory of a \
                            core built beforehand";

fn main() {
    println!("cargo:rerun-if-env-changed={}", CORE_DIR_VAR);
    let libs_file = match env::var_os(CORE_DIR_VAR).filter(|v| !v.is_empty()) {
        Some(dir) => prebuilt_core(Path::new(&dir)),
        None => build_core(),
    };
    link(&libs_file);
}

fn fail(message: &str) -> ! {
    eprintln!("error: tarvo-web-codegen: {}", message);
    process::exit(1);
}

/// The link list of a core built beforehand; the build is rerun when the
/// core's libraries change.
fn prebuilt_core(dir: &Path) -> PathBuf {
    let candidates = [
        dir.join(LIBS_FILE),
        dir.join("host").join("rustc").join(LIBS_FILE),
    ];
    let found = candidates.iter().find(|p| p.is_file()).cloned();
    let libs_file = found.unwrap_or_else(|| {
        fail(&format!(
            "{}={} holds no configured core (no {}); configure and build it with \
             `cmake -S <repository> -B {} && cmake --build {} --target tarvo_bridge`",
            CORE_DIR_VAR,
            dir.display(),
            LIBS_FILE,
            dir.display(),
            dir.display()
        ))
    });
    println!("cargo:rerun-if-changed={}", libs_file.display());
    for lib in read_libs(&libs_file) {
        if let Lib::Static(path) = lib {
            if !path.is_file() {
                fail(&format!(
                    "the core in {} is configured but not built ({} is missing); run \
                     `cmake --build {} --target tarvo_bridge`",
                    dir.display(),
                    path.display(),
                    dir.display()
                ));
            }
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }
    libs_file
}

/// Configures and builds the core in OUT_DIR: Release, the bridge library and
/// what it needs, nothing else.
fn build_core() -> PathBuf {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_default());
    let root = manifest.join("..").join("..");
    if !root.join("CMakeLists.txt").is_file() || !root.join("codegen").is_dir() {
        fail(&format!(
            "the C++ core's sources are not at {}: this crate builds from its place in the \
             repository (use a path or git dependency), or set {} to a core built beforehand",
            root.display(),
            CORE_DIR_VAR
        ));
    }
    for source in CORE_SOURCES {
        let path = root.join(source);
        if path.exists() {
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }
    check_tools();

    let out = PathBuf::from(env::var_os("OUT_DIR").unwrap_or_default()).join("core");
    let mut configure = Command::new(cmake());
    configure.arg("-S").arg(&root).arg("-B").arg(&out);
    if find_program("ninja").is_some() && !out.join("Makefile").is_file() {
        configure.args(["-G", "Ninja"]);
    }
    configure.args([
        "-DCMAKE_BUILD_TYPE=Release",
        "-DTARVO_BUILD_TESTS=OFF",
        "-DTARVO_BUILD_CLI=OFF",
        "-DTARVO_BUILD_BENCH=OFF",
        "-DTARVO_SANITIZE=OFF",
        "-DTARVO_E2E=OFF",
        // The project's own builds treat warnings as errors; a user's
        // compiler may warn about things the project's compilers do not.
        "-DTARVO_WERROR=OFF",
    ]);
    run(&mut configure, "configuring the C++ core with CMake");

    let jobs = env::var("NUM_JOBS").unwrap_or_else(|_| "1".to_string());
    let mut build = Command::new(cmake());
    build
        .arg("--build")
        .arg(&out)
        .args(["--target", "tarvo_bridge", "--parallel", &jobs]);
    run(&mut build, "building the C++ core");
    out.join("host").join("rustc").join(LIBS_FILE)
}

fn cmake() -> OsString {
    env::var_os("CMAKE").unwrap_or_else(|| OsString::from("cmake"))
}

/// One error that names everything missing, before CMake says it its own way.
fn check_tools() {
    let mut missing = Vec::new();
    let cmake_runs = Command::new(cmake())
        .arg("--version")
        .output()
        .map(|o| o.status.success());
    if !matches!(cmake_runs, Ok(true)) {
        missing.push("CMake (3.25 or newer)");
    }
    let compiler = match env::var_os("CXX").filter(|v| !v.is_empty()) {
        Some(cxx) => Command::new(cxx).arg("--version").output().is_ok(),
        None => ["c++", "g++", "clang++"]
            .iter()
            .any(|c| find_program(c).is_some()),
    };
    if !compiler {
        missing.push("a C++20 compiler (g++ 12 or clang++ 14 or newer)");
    }
    if !missing.is_empty() {
        fail(&format!(
            "building the C++ core needs {}, which this machine lacks; {}",
            missing.join(" and "),
            INSTALL_HINT
        ));
    }
}

fn find_program(name: &str) -> Option<PathBuf> {
    let path = env::var_os("PATH")?;
    env::split_paths(&path)
        .map(|dir| dir.join(name))
        .find(|p| p.is_file())
}

/// Runs a step quietly; on failure shows its output and stops the build.
fn run(command: &mut Command, what: &str) {
    match command.output() {
        Ok(output) if output.status.success() => {}
        Ok(output) => {
            eprintln!("{}", String::from_utf8_lossy(&output.stdout));
            eprintln!("{}", String::from_utf8_lossy(&output.stderr));
            fail(&format!(
                "{} failed (its output is above); CMake and a C++20 compiler are \
                           needed: {}",
                what, INSTALL_HINT
            ));
        }
        Err(e) => fail(&format!(
            "{} failed to start ({}); {}",
            what, e, INSTALL_HINT
        )),
    }
}

enum Lib {
    Static(PathBuf),
    System(String),
}

fn read_libs(file: &Path) -> Vec<Lib> {
    let text = fs::read_to_string(file)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", file.display(), e)));
    let mut libs = Vec::new();
    for line in text.lines().map(str::trim).filter(|l| !l.is_empty()) {
        match line.split_once(' ') {
            Some(("static", path)) => libs.push(Lib::Static(PathBuf::from(path))),
            Some(("system", name)) => libs.push(Lib::System(name.to_string())),
            _ => fail(&format!(
                "{}: cannot read the line `{}`",
                file.display(),
                line
            )),
        }
    }
    libs
}

/// The static libraries in their order, then the system libraries and the
/// C++ runtime that they need.
fn link(libs_file: &Path) {
    for lib in read_libs(libs_file) {
        match lib {
            Lib::Static(path) => {
                let dir = path.parent().unwrap_or_else(|| Path::new("."));
                let file = path
                    .file_name()
                    .and_then(|f| f.to_str())
                    .unwrap_or_default();
                let name = file.strip_prefix("lib").unwrap_or(file);
                let name = name.strip_suffix(".a").unwrap_or(name);
                println!("cargo:rustc-link-search=native={}", dir.display());
                println!("cargo:rustc-link-lib=static={}", name);
            }
            Lib::System(name) => println!("cargo:rustc-link-lib={}", name),
        }
    }
    println!("cargo:rustc-link-lib=stdc++");
}
