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

use std::collections::{HashMap, HashSet, VecDeque};
use std::env;
use std::ffi::OsString;
use std::fs::{self, File};
use std::io::{Read, Write};
use std::mem::ManuallyDrop;
use std::path::{Path, PathBuf};
use std::process::{self, Command, Stdio};
use std::sync::{mpsc, Arc, Condvar, Mutex};
use std::thread;

const CORE_DIR_VAR: &str = "TARVO_CODEGEN_CORE_DIR";
const PREFIX_VAR: &str = "TARVO_CODEGEN_PREFIX";
const NO_PKG_CONFIG_VAR: &str = "TARVO_CODEGEN_NO_PKG_CONFIG";
/// Written by host/rustc/CMakeLists.txt: what to link, in order.
const LIBS_FILE: &str = "tarvo_bridge_libs.txt";
/// What bridge.cpp puts before the version in the library.
const VERSION_MARK: &[u8] = b"tarvo-codegen core version ";
/// The core's layers in dependency order, each with `sources.txt`,
/// `include/` and `src/`.
const LAYERS: &[&str] = &["support", "syntax", "regex", "router", "codegen"];
/// The folder of a packaged crate that holds the layers (scripts/package-crate.sh).
const VENDORED: &str = "core-src";
/// Units are grouped into translation units of about this much source: a
/// chunk parses the shared headers once for several files, while units stay
/// small enough to spread over the cores.
const UNITY_BYTES: u64 = 48 * 1024;
/// Layers whose files still repeat file-local names, compiled file by file.
const NOT_UNITY_SAFE: &[&str] = &["syntax"];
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

// ---------------------------------------------------------------------------
// A core built or installed beforehand

enum Lib {
    Static(PathBuf),
    System(String),
}

/// A core that CMake built: its build tree lists the libraries to link.
fn link_build_tree(dir: &Path, version: &str) {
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
struct Installed {
    version: String,
    /// The words of `Libs` and `Libs.private`.
    libs: Vec<String>,
}

fn find_pc_file(prefix: &Path) -> Option<PathBuf> {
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
fn read_pc(path: &Path) -> Result<Installed, String> {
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
fn pkg_config_core() -> Option<Installed> {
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
fn link_installed(core: &Installed, version: &str, what: &str) -> Result<(), String> {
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

// ---------------------------------------------------------------------------
// The bundled sources

/// One compiler run: a source file, or a generated file that includes several.
struct Unit {
    source: PathBuf,
    object: PathBuf,
    /// The private include folder of the unit's layer.
    private: PathBuf,
    /// Bytes that the compiler reads: the unit's files and every project
    /// header they include. The compiles run largest first.
    cost: u64,
}

struct Layer {
    name: String,
    dir: PathBuf,
    include: PathBuf,
    private: PathBuf,
}

fn build_bundled() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_default());
    let out = PathBuf::from(env::var_os("OUT_DIR").unwrap_or_default());
    let root = [manifest.join(VENDORED), manifest.join("..").join("..")]
        .into_iter()
        .find(|r| r.join("support").join("sources.txt").is_file())
        .map(|r| fs::canonicalize(&r).unwrap_or(r))
        .unwrap_or_else(|| {
            fail(&format!(
                "the C++ core's sources are neither in {} (a packaged crate) nor in the \
                 repository around {}; use a packaged crate, a path or git dependency, or set \
                 {} to an installed core",
                manifest.join(VENDORED).display(),
                manifest.display(),
                PREFIX_VAR
            ))
        });
    let mut layers: Vec<Layer> = LAYERS
        .iter()
        .map(|name| {
            let dir = root.join(name);
            Layer {
                name: name.to_string(),
                include: dir.join("include"),
                private: dir.join("src"),
                dir,
            }
        })
        .collect();
    layers.push(Layer {
        name: "bridge".to_string(),
        include: manifest.join("include"),
        private: manifest.join("core"),
        dir: manifest.clone(),
    });
    for layer in &layers {
        for path in [
            layer.dir.join("sources.txt"),
            layer.include.clone(),
            layer.private.clone(),
        ] {
            println!("cargo:rerun-if-changed={}", path.display());
        }
    }

    let cxx = compiler();
    let flags = cxx_flags();
    probe(&cxx, &flags, &out);
    let mut args: Vec<OsString> = cxx.1.clone();
    // Optimised in every profile: the core runs while the user's crate
    // compiles. CXXFLAGS come last, so that they can override these.
    for flag in [
        "-std=c++20",
        "-O2",
        "-fPIC",
        "-ffunction-sections",
        "-fdata-sections",
        "-DNDEBUG",
        "-DTARVO_HAVE_ROUTER=1",
    ] {
        args.push(flag.into());
    }
    for layer in &layers {
        let mut include = OsString::from("-I");
        include.push(&layer.include);
        args.push(include);
    }
    args.extend(flags.iter().map(OsString::from));

    let objects_dir = out.join("core");
    fs::create_dir_all(&objects_dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {}", objects_dir.display(), e)));
    let units = plan_units(&layers, &objects_dir);
    // The plan, for whoever reads the build script's output file.
    for unit in &units {
        println!("unit {} {}", unit.cost, unit.source.display());
    }
    let objects: Vec<PathBuf> = units.iter().map(|u| u.object.clone()).collect();
    compile_all(&cxx.0, Arc::new(args), units);

    let archive = out.join("libtarvo_codegen_core.a");
    let _ = fs::remove_file(&archive);
    let ar = tool_var("AR").unwrap_or_else(|| "ar".to_string());
    let mut ar_words = ar.split_whitespace();
    let mut archive_cmd = Command::new(ar_words.next().unwrap_or("ar"));
    archive_cmd
        .args(ar_words)
        .arg("crs")
        .arg(&archive)
        .args(&objects);
    match archive_cmd.output() {
        Ok(o) if o.status.success() => {}
        Ok(o) => fail(&format!(
            "archiving the core with `{}` failed:\n{}",
            ar,
            String::from_utf8_lossy(&o.stderr)
        )),
        Err(e) => fail(&format!("cannot run the archiver `{}` ({}); set AR", ar, e)),
    }
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=tarvo_codegen_core");
    println!("cargo:rustc-link-lib={}", cxx_runtime(&flags));
}

/// The sources that each layer's sources.txt names, grouped into units.
fn plan_units(layers: &[Layer], objects_dir: &Path) -> Vec<Unit> {
    let include_dirs: Vec<PathBuf> = layers.iter().map(|l| l.include.clone()).collect();
    let mut headers = Headers::default();
    let mut units = Vec::new();
    for layer in layers {
        let list = layer.dir.join("sources.txt");
        let text = fs::read_to_string(&list)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", list.display(), e)));
        let mut files: Vec<(PathBuf, u64)> = text
            .lines()
            .map(str::trim)
            .filter(|l| !l.is_empty() && !l.starts_with('#'))
            .map(|l| {
                let path = layer.dir.join(l);
                let size = fs::metadata(&path)
                    .unwrap_or_else(|e| {
                        fail(&format!(
                            "{} names {}: {}",
                            list.display(),
                            path.display(),
                            e
                        ))
                    })
                    .len();
                (path, size)
            })
            .collect();
        files.sort_by(|a, b| b.1.cmp(&a.1));
        let budget = if NOT_UNITY_SAFE.contains(&layer.name.as_str()) {
            0
        } else {
            UNITY_BYTES
        };
        // Largest first into the first chunk that has room.
        let mut chunks: Vec<(Vec<PathBuf>, u64)> = Vec::new();
        for (path, size) in files {
            match chunks.iter_mut().find(|c| c.1 + size <= budget) {
                Some(chunk) => {
                    chunk.0.push(path);
                    chunk.1 += size;
                }
                None => chunks.push((vec![path], size)),
            }
        }
        for (n, (paths, bytes)) in chunks.into_iter().enumerate() {
            let mut seen = HashSet::new();
            for path in &paths {
                headers.reach(path, &layer.private, &include_dirs, &mut seen);
            }
            let cost = bytes + seen.iter().map(|h| headers.size(h)).sum::<u64>();
            let source = if paths.len() == 1 {
                paths[0].clone()
            } else {
                let file = objects_dir.join(format!("{}_unity_{}.cpp", layer.name, n));
                let mut text = String::new();
                for p in &paths {
                    text.push_str(&format!(
                        "#include \"{}\"\n",
                        p.display().to_string().replace('\\', "/")
                    ));
                }
                write_if_changed(&file, &text);
                file
            };
            let stem = source
                .file_stem()
                .and_then(|s| s.to_str())
                .unwrap_or("unit")
                .to_string();
            units.push(Unit {
                object: objects_dir.join(format!("{}_{}_{}.o", layer.name, n, stem)),
                source,
                private: layer.private.clone(),
                cost,
            });
        }
    }
    units.sort_by(|a, b| b.cost.cmp(&a.cost));
    units
}

/// The project headers that sources include, found the way the compiler
/// finds `#include "..."`: beside the including file, then on the include
/// path. Only an estimate of a unit's cost; what it misses costs nothing.
#[derive(Default)]
struct Headers {
    includes: HashMap<PathBuf, Vec<PathBuf>>,
    sizes: HashMap<PathBuf, u64>,
}

impl Headers {
    fn reach(
        &mut self,
        file: &Path,
        private: &Path,
        dirs: &[PathBuf],
        seen: &mut HashSet<PathBuf>,
    ) {
        let included = match self.includes.get(file) {
            Some(found) => found.clone(),
            None => {
                let text = fs::read_to_string(file).unwrap_or_default();
                let here = file.parent().unwrap_or_else(|| Path::new("."));
                let found: Vec<PathBuf> = text
                    .lines()
                    .filter_map(|l| l.trim_start().strip_prefix("#include \""))
                    .filter_map(|l| l.split('"').next())
                    .filter_map(|name| {
                        std::iter::once(here)
                            .chain(std::iter::once(private))
                            .chain(dirs.iter().map(PathBuf::as_path))
                            .map(|d| d.join(name))
                            .find(|p| p.is_file())
                    })
                    .collect();
                self.includes.insert(file.to_path_buf(), found.clone());
                found
            }
        };
        for header in included {
            if seen.insert(header.clone()) {
                self.reach(&header, private, dirs, seen);
            }
        }
    }

    fn size(&mut self, header: &Path) -> u64 {
        *self
            .sizes
            .entry(header.to_path_buf())
            .or_insert_with(|| fs::metadata(header).map(|m| m.len()).unwrap_or(0))
    }
}

fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).ok().as_deref() == Some(text) {
        return;
    }
    fs::write(path, text)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {}", path.display(), e)));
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

/// One clear error, before any real compile, when the compiler is missing or
/// too old for the core.
fn probe(cxx: &(OsString, Vec<OsString>), flags: &[String], out: &Path) {
    let source = out.join("tarvo_probe.cpp");
    write_if_changed(
        &source,
        "#if __cplusplus < 202002L\n#error C++20 is not available\n#endif\n\
         #if defined(__clang__) && !defined(__apple_build_version__) && __clang_major__ < 14\n\
         #error clang++ is older than 14\n\
         #elif !defined(__clang__) && defined(__GNUC__) && __GNUC__ < 12\n\
         #error g++ is older than 12\n#endif\n\
         #include <compare>\n#include <concepts>\n#include <span>\n#include <string_view>\n\
         template <std::integral T> constexpr T twice(T x) { return x * 2; }\n\
         int main() { constexpr std::string_view s = \"ok\";\n\
         std::span<const char> v(s.data(), s.size());\n\
         return twice(static_cast<int>(v.size())) == 4 ? 0 : 1; }\n",
    );
    let shown = {
        let mut s = cxx.0.to_string_lossy().into_owned();
        for a in &cxx.1 {
            s.push(' ');
            s.push_str(&a.to_string_lossy());
        }
        s
    };
    let result = Command::new(&cxx.0)
        .args(&cxx.1)
        .arg("-std=c++20")
        .args(flags)
        .arg("-fsyntax-only")
        .arg(&source)
        .output();
    match result {
        Ok(o) if o.status.success() => {}
        Ok(o) => {
            let version = Command::new(&cxx.0)
                .args(&cxx.1)
                .arg("--version")
                .output()
                .map(|v| {
                    String::from_utf8_lossy(&v.stdout)
                        .lines()
                        .next()
                        .unwrap_or("")
                        .to_string()
                })
                .unwrap_or_default();
            let reason = String::from_utf8_lossy(&o.stderr)
                .lines()
                .find(|l| l.contains("error"))
                .unwrap_or("")
                .trim()
                .to_string();
            let with_flags = if flags.is_empty() {
                String::new()
            } else {
                format!(" with CXXFLAGS `{}`", flags.join(" "))
            };
            fail(&format!(
                "the C++ compiler `{}` ({}){} cannot compile a C++20 test program ({}); {}",
                shown, version, with_flags, reason, COMPILER_HINT
            ))
        }
        Err(e) => fail(&format!(
            "cannot run the C++ compiler `{}` ({}); {}",
            shown, e, COMPILER_HINT
        )),
    }
}

// ---------------------------------------------------------------------------
// Running the compiles in parallel

struct Queue {
    units: VecDeque<Unit>,
    /// Units taken by a compiler so far.
    started: usize,
    failed: bool,
    /// Jobserver tokens that threads of this script hold.
    tokens: usize,
}

/// What a compiler thread needs; cloned for every thread.
#[derive(Clone)]
struct Workers {
    queue: Arc<Mutex<Queue>>,
    /// Signalled when a token goes back.
    returned: Arc<Condvar>,
    program: Arc<OsString>,
    args: Arc<Vec<OsString>>,
    done: mpsc::Sender<Result<(), String>>,
}

impl Workers {
    /// A thread that compiles waiting units until none is left, then hands
    /// back its jobserver token, if it holds one.
    fn spawn(&self, token: Option<(Arc<Jobserver>, u8)>) {
        let me = self.clone();
        thread::spawn(move || {
            while let Some(unit) = me.next() {
                let _ = me.done.send(compile(&me.program, &me.args, &unit));
            }
            if let Some((jobserver, byte)) = token {
                me.give_back(&jobserver, byte);
            }
        });
    }

    fn take_token(&self) {
        self.queue.lock().unwrap().tokens += 1;
    }

    fn give_back(&self, jobserver: &Jobserver, byte: u8) {
        jobserver.release(byte);
        self.queue.lock().unwrap().tokens -= 1;
        self.returned.notify_all();
    }

    /// Waits until every token is back: one that the script still held at
    /// its exit would be lost to the rest of Cargo's build.
    fn wait_for_tokens(&self) {
        let mut q = self.queue.lock().unwrap();
        while q.tokens > 0 {
            q = self.returned.wait(q).unwrap();
        }
    }

    fn next(&self) -> Option<Unit> {
        let mut q = self.queue.lock().unwrap();
        if q.failed {
            return None;
        }
        let unit = q.units.pop_front();
        q.started += unit.is_some() as usize;
        unit
    }

    fn waiting(&self) -> bool {
        let q = self.queue.lock().unwrap();
        !q.failed && !q.units.is_empty()
    }
}

/// Compiles every unit, largest first, on as many compilers as Cargo's
/// jobserver grants (NUM_JOBS when there is none); stops the build at the
/// first failure with the compiler's output.
fn compile_all(program: &OsString, args: Arc<Vec<OsString>>, units: Vec<Unit>) {
    let total = units.len();
    if total == 0 {
        return;
    }
    let queue = Arc::new(Mutex::new(Queue {
        units: units.into(),
        started: 0,
        failed: false,
        tokens: 0,
    }));
    let (done, results) = mpsc::channel();
    let workers = Workers {
        queue: Arc::clone(&queue),
        returned: Arc::new(Condvar::new()),
        program: Arc::new(program.clone()),
        args,
        done,
    };
    // The build script runs on a token of its own.
    workers.spawn(None);
    match Jobserver::from_env() {
        Some(jobserver) => {
            // One more compiler per token, asked for while units wait; a
            // token that comes too late goes straight back.
            let jobserver = Arc::new(jobserver);
            let workers = workers.clone();
            thread::spawn(move || {
                while workers.waiting() {
                    let byte = match jobserver.acquire() {
                        Some(byte) => byte,
                        None => break,
                    };
                    workers.take_token();
                    if !workers.waiting() {
                        workers.give_back(&jobserver, byte);
                        break;
                    }
                    workers.spawn(Some((Arc::clone(&jobserver), byte)));
                }
            });
        }
        None => {
            let jobs: usize = env::var("NUM_JOBS")
                .ok()
                .and_then(|j| j.parse().ok())
                .unwrap_or(1);
            for _ in 1..jobs.min(total) {
                workers.spawn(None);
            }
        }
    }
    let mut finished = 0;
    let mut first_error = None;
    for result in results.iter() {
        finished += 1;
        if let Err(e) = result {
            let mut q = queue.lock().unwrap();
            q.failed = true;
            q.units.clear();
            first_error.get_or_insert(e);
        }
        let q = queue.lock().unwrap();
        if q.units.is_empty() && q.started == finished {
            break;
        }
    }
    workers.wait_for_tokens();
    if let Some(e) = first_error {
        fail(&e);
    }
}

fn compile(program: &OsString, args: &[OsString], unit: &Unit) -> Result<(), String> {
    let mut private = OsString::from("-I");
    private.push(&unit.private);
    let output = Command::new(program)
        .args(args)
        .arg(private)
        .arg("-c")
        .arg(&unit.source)
        .arg("-o")
        .arg(&unit.object)
        .stdin(Stdio::null())
        .output();
    match output {
        Ok(o) if o.status.success() => Ok(()),
        Ok(o) => Err(format!(
            "compiling {} failed:\n{}{}",
            unit.source.display(),
            String::from_utf8_lossy(&o.stdout),
            String::from_utf8_lossy(&o.stderr)
        )),
        Err(e) => Err(format!(
            "cannot run the C++ compiler {:?} ({}); {}",
            program, e, COMPILER_HINT
        )),
    }
}

/// The client side of the GNU make jobserver that Cargo hands its build
/// scripts (`--jobserver-auth=R,W` descriptors or `fifo:PATH`): one byte
/// read is one more job allowed, written back when the job ends.
struct Jobserver {
    read: ManuallyDrop<File>,
    write: ManuallyDrop<File>,
}

impl Jobserver {
    fn from_env() -> Option<Jobserver> {
        let flags = ["CARGO_MAKEFLAGS", "MAKEFLAGS", "MFLAGS"]
            .iter()
            .find_map(|v| env::var(v).ok())?;
        let auth = flags
            .split_whitespace()
            .filter_map(|w| {
                w.strip_prefix("--jobserver-auth=")
                    .or_else(|| w.strip_prefix("--jobserver-fds="))
            })
            .last()?;
        if let Some(path) = auth.strip_prefix("fifo:") {
            let read = fs::OpenOptions::new()
                .read(true)
                .write(true)
                .open(path)
                .ok()?;
            let write = read.try_clone().ok()?;
            return Some(Jobserver {
                read: ManuallyDrop::new(read),
                write: ManuallyDrop::new(write),
            });
        }
        let (r, w) = auth.split_once(',')?;
        Jobserver::from_fds(r.parse().ok()?, w.parse().ok()?)
    }

    #[cfg(unix)]
    fn from_fds(read: i32, write: i32) -> Option<Jobserver> {
        use std::os::unix::io::FromRawFd;
        if read < 0 || write < 0 {
            return None;
        }
        // SAFETY: the descriptors were inherited from Cargo for this purpose;
        // ManuallyDrop keeps them open, as they are not this process's to
        // close. An invalid one fails fstat and the jobserver is not used.
        let jobserver = unsafe {
            Jobserver {
                read: ManuallyDrop::new(File::from_raw_fd(read)),
                write: ManuallyDrop::new(File::from_raw_fd(write)),
            }
        };
        if jobserver.read.metadata().is_err() || jobserver.write.metadata().is_err() {
            return None;
        }
        Some(jobserver)
    }

    #[cfg(not(unix))]
    fn from_fds(_read: i32, _write: i32) -> Option<Jobserver> {
        None
    }

    fn acquire(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&*self.read).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Ok(_) => return None,
                Err(e) if e.kind() == std::io::ErrorKind::Interrupted => continue,
                Err(_) => return None,
            }
        }
    }

    fn release(&self, byte: u8) {
        let _ = (&*self.write).write_all(&[byte]);
    }
}
