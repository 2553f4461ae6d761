//! A core built or installed beforehand: a CMake build tree, an install
//! prefix, or what pkg-config finds, checked to be the crate's release.

use std::collections::HashMap;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{Command, Stdio};

use crate::{cxx_flags, cxx_runtime, fail, var_os, CORE_DIR_VAR, NO_PKG_CONFIG_VAR};

/// Written by host/rustc/CMakeLists.txt: what to link, in order.
const LIBS_FILE: &str = "tarvo_bridge_libs.txt";
/// What bridge.cpp puts before the version in the library.
const VERSION_MARK: &[u8] = b"tarvo-codegen core version ";
enum Lib {
    Static(PathBuf),
    System(String),
}

/// A core that CMake built: its build tree lists the libraries to link.
pub(crate) fn link_build_tree(dir: &Path, version: &str) {
    let candidates = [
        dir.join(LIBS_FILE),
        dir.join("host").join("rustc").join(LIBS_FILE),
    ];
    let libs_file = candidates
        .iter()
        .find(|p| p.is_file())
        .cloned()
        .unwrap_or_else(|| {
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
    let libs = read_libs(&libs_file);
    for lib in &libs {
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
            if file_name(path) == "libtarvo_bridge.a" {
                check_version(path, version, &format!("the core in {}", dir.display()))
                    .unwrap_or_else(|e| {
                        fail(&format!(
                            "{}; rebuild it from this crate's sources (`cmake --build {} \
                             --target tarvo_bridge`)",
                            e,
                            dir.display()
                        ))
                    });
            }
        }
    }
    for lib in libs {
        match lib {
            Lib::Static(path) => {
                let dir = path.parent().unwrap_or_else(|| Path::new("."));
                println!("cargo:rustc-link-search=native={}", dir.display());
                println!(
                    "cargo:rustc-link-lib=static={}",
                    lib_name(&file_name(&path))
                );
            }
            Lib::System(name) => println!("cargo:rustc-link-lib={}", name),
        }
    }
    println!("cargo:rustc-link-lib={}", cxx_runtime(&cxx_flags()));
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

fn file_name(path: &Path) -> String {
    path.file_name()
        .and_then(|f| f.to_str())
        .unwrap_or_default()
        .to_string()
}

fn lib_name(file: &str) -> &str {
    let name = file.strip_prefix("lib").unwrap_or(file);
    name.strip_suffix(".a").unwrap_or(name)
}

/// An installed core as its pkg-config file describes it.
pub(crate) struct Installed {
    version: String,
    /// The words of `Libs` and `Libs.private`.
    libs: Vec<String>,
}

pub(crate) fn find_pc_file(prefix: &Path) -> Option<PathBuf> {
    let mut dirs = vec![prefix.join("lib"), prefix.join("lib64")];
    // Debian's multiarch library folders, lib/<triple>.
    if let Ok(entries) = fs::read_dir(prefix.join("lib")) {
        dirs.extend(entries.flatten().map(|e| e.path()));
    }
    dirs.iter()
        .map(|d| d.join("pkgconfig").join("tarvo-codegen.pc"))
        .find(|p| p.is_file())
}

/// Reads a pkg-config file: `name=value` variables (with `${name}` and the
/// predefined `pcfiledir`) and the `Version`, `Libs` and `Libs.private` fields.
pub(crate) fn read_pc(path: &Path) -> Result<Installed, String> {
    let text =
        fs::read_to_string(path).map_err(|e| format!("cannot read {}: {}", path.display(), e))?;
    let mut vars = HashMap::new();
    let dir = path.parent().unwrap_or_else(|| Path::new("."));
    vars.insert("pcfiledir".to_string(), dir.display().to_string());
    let expand = |value: &str, vars: &HashMap<String, String>| -> String {
        let mut out = String::new();
        let mut rest = value;
        while let Some(start) = rest.find("${") {
            out.push_str(&rest[..start]);
            match rest[start..].find('}') {
                Some(end) => {
                    let name = &rest[start + 2..start + end];
                    out.push_str(vars.get(name).map(String::as_str).unwrap_or(""));
                    rest = &rest[start + end + 1..];
                }
                None => {
                    out.push_str(&rest[start..]);
                    rest = "";
                }
            }
        }
        out.push_str(rest);
        out
    };
    let mut core = Installed {
        version: String::new(),
        libs: Vec::new(),
    };
    for line in text
        .lines()
        .map(str::trim)
        .filter(|l| !l.is_empty() && !l.starts_with('#'))
    {
        let colon = line.find(':');
        let equals = line.find('=');
        match (colon, equals) {
            (Some(c), e) if e.map_or(true, |e| c < e) => {
                let value = expand(line[c + 1..].trim(), &vars);
                match line[..c].trim() {
                    "Version" => core.version = value,
                    "Libs" | "Libs.private" => core
                        .libs
                        .extend(value.split_whitespace().map(str::to_string)),
                    _ => {}
                }
            }
            (_, Some(e)) => {
                let value = expand(line[e + 1..].trim(), &vars);
                vars.insert(line[..e].trim().to_string(), value);
            }
            _ => {}
        }
    }
    Ok(core)
}

/// The core that `pkg-config` knows as `tarvo-codegen`, if any.
pub(crate) fn pkg_config_core() -> Option<Installed> {
    if var_os(NO_PKG_CONFIG_VAR).is_some() {
        return None;
    }
    let program = var_os("PKG_CONFIG").unwrap_or_else(|| OsString::from("pkg-config"));
    let ask = |args: &[&str]| -> Option<String> {
        let out = Command::new(&program)
            .args(args)
            .stderr(Stdio::null())
            .output()
            .ok()?;
        if !out.status.success() {
            return None;
        }
        Some(String::from_utf8_lossy(&out.stdout).trim().to_string())
    };
    let version = ask(&["--modversion", "tarvo-codegen"])?;
    let libs = ask(&["--libs", "--static", "tarvo-codegen"])?;
    Some(Installed {
        version,
        libs: libs.split_whitespace().map(str::to_string).collect(),
    })
}

/// Links an installed core after checking that it is this crate's release:
/// the pkg-config file's version and the version that the library holds.
pub(crate) fn link_installed(core: &Installed, version: &str, what: &str) -> Result<(), String> {
    if core.version != version {
        return Err(format!(
            "{} is release {}, this crate {}",
            what, core.version, version
        ));
    }
    let search: Vec<PathBuf> = core
        .libs
        .iter()
        .filter_map(|w| w.strip_prefix("-L"))
        .map(PathBuf::from)
        .collect();
    let bridge = search
        .iter()
        .map(|d| d.join("libtarvo_bridge.a"))
        .find(|p| p.is_file())
        .ok_or_else(|| format!("{} has no libtarvo_bridge.a in its library folders", what))?;
    check_version(&bridge, version, what)?;
    println!("cargo:rerun-if-changed={}", bridge.display());
    for dir in &search {
        println!("cargo:rustc-link-search=native={}", dir.display());
    }
    for name in core.libs.iter().filter_map(|w| w.strip_prefix("-l")) {
        if name.starts_with("tarvo_") {
            println!("cargo:rustc-link-lib=static={}", name);
        } else {
            println!("cargo:rustc-link-lib={}", name);
        }
    }
    Ok(())
}

/// The release that bridge.cpp wrote into the library, next to its mark.
fn check_version(library: &Path, version: &str, what: &str) -> Result<(), String> {
    let bytes =
        fs::read(library).map_err(|e| format!("cannot read {}: {}", library.display(), e))?;
    let found = bytes
        .windows(VERSION_MARK.len())
        .position(|w| w == VERSION_MARK)
        .map(|at| {
            let rest = &bytes[at + VERSION_MARK.len()..];
            let end = rest
                .iter()
                .position(|&b| b == 0)
                .unwrap_or(rest.len())
                .min(64);
            String::from_utf8_lossy(&rest[..end]).into_owned()
        });
    match found {
        Some(v) if v == version => Ok(()),
        Some(v) => Err(format!(
            "{} ({}) is release {}, this crate {}",
            what,
            library.display(),
            v,
            version
        )),
        None => Err(format!(
            "{} ({}) names no release, this crate {}",
            what,
            library.display(),
            version
        )),
    }
}
