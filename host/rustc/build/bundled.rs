//! The bundled sources: each layer's sources.txt, compiled in units by the
//! C++ compiler and archived into one static library in OUT_DIR.

use std::collections::hash_map::DefaultHasher;
use std::collections::{HashMap, HashSet};
use std::env;
use std::ffi::OsString;
use std::fs;
use std::hash::{Hash, Hasher};
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Arc;

use crate::parallel::compile_all;
use crate::{compiler, cxx_flags, cxx_runtime, fail, tool_var, COMPILER_HINT, PREFIX_VAR};

/// The core's layers that the bridge links, in dependency order, each with
/// `sources.txt`, `include/` and `src/`, and the listed files it leaves out.
const LAYERS_FILE: &str = "layers.txt";
/// The folder of a packaged crate that holds the layers (scripts/package-crate.sh).
const VENDORED: &str = "core-src";
/// Units are grouped into translation units of about this much source: a
/// chunk parses the shared headers once for several files, while units stay
/// small enough to spread over the cores.
const UNITY_BYTES: u64 = 48 * 1024;
/// With few compilers at hand the cores are busy anyway, and every unit less
/// is the standard headers and the shared templates compiled once less:
/// larger chunks then, still within about 300 MB of compiler memory each.
const UNITY_BYTES_FEW_JOBS: u64 = 96 * 1024;
/// Up to this many parallel jobs (Cargo's NUM_JOBS) counts as few.
const FEW_JOBS: usize = 4;
/// Layers whose files are not unity-safe yet, compiled file by file (none today).
const NOT_UNITY_SAFE: &[&str] = &[];
/// One compiler run: a source file, or a generated file that includes several.
pub(crate) struct Unit {
    pub(crate) source: PathBuf,
    pub(crate) object: PathBuf,
    /// The private include folder of the unit's layer.
    pub(crate) private: PathBuf,
    /// Bytes that the compiler reads: the unit's files and every project
    /// header they include. The compiles run largest first.
    pub(crate) cost: u64,
}

struct Layer {
    name: String,
    dir: PathBuf,
    include: PathBuf,
    private: PathBuf,
    /// Files of the layer's sources.txt that the bridge does not call.
    skip: Vec<String>,
}

/// The layers that layers.txt names: a folder, then the files to leave out,
/// each after a "-".
fn read_layers(file: &Path) -> Vec<(String, Vec<String>)> {
    let text = fs::read_to_string(file)
        .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", file.display(), e)));
    text.lines()
        .map(str::trim)
        .filter(|l| !l.is_empty() && !l.starts_with('#'))
        .map(|l| {
            let mut words = l.split_whitespace();
            let name = words.next().unwrap_or_default().to_string();
            let skip = words
                .map(|w| {
                    w.strip_prefix('-')
                        .unwrap_or_else(|| {
                            fail(&format!("{}: `{}` lacks its leading -", file.display(), w))
                        })
                        .to_string()
                })
                .collect();
            (name, skip)
        })
        .collect()
}

pub(crate) fn build_bundled() {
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
    let layers_file = manifest.join(LAYERS_FILE);
    println!("cargo:rerun-if-changed={}", layers_file.display());
    let mut layers: Vec<Layer> = read_layers(&layers_file)
        .into_iter()
        .map(|(name, skip)| {
            let dir = root.join(&name);
            Layer {
                name,
                include: dir.join("include"),
                private: dir.join("src"),
                dir,
                skip,
            }
        })
        .collect();
    layers.push(Layer {
        name: "bridge".to_string(),
        include: manifest.join("include"),
        private: manifest.join("core"),
        dir: manifest.clone(),
        skip: Vec::new(),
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
    // Objects are named by a hash of everything that goes into them, so a
    // rerun of this script (a changed file or variable) compiles only the
    // units that changed.
    let mut salt = DefaultHasher::new();
    compiler_version(&cxx).hash(&mut salt);
    cxx.0.hash(&mut salt);
    args.hash(&mut salt);
    let units = plan_units(&layers, &objects_dir, salt);
    // The plan, for whoever reads the build script's output file.
    for unit in &units {
        println!("unit {} {}", unit.cost, unit.source.display());
    }
    let objects: Vec<PathBuf> = units.iter().map(|u| u.object.clone()).collect();
    remove_stale_objects(&objects_dir, &objects);
    let to_compile: Vec<Unit> = units.into_iter().filter(|u| !u.object.is_file()).collect();
    compile_all(&cxx.0, Arc::new(args), to_compile);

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
fn plan_units(layers: &[Layer], objects_dir: &Path, salt: DefaultHasher) -> Vec<Unit> {
    let include_dirs: Vec<PathBuf> = layers.iter().map(|l| l.include.clone()).collect();
    let mut headers = Headers::default();
    let mut units = Vec::new();
    let few_jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse::<usize>().ok())
        .map_or(false, |j| j <= FEW_JOBS);
    let unity_bytes = if few_jobs {
        UNITY_BYTES_FEW_JOBS
    } else {
        UNITY_BYTES
    };
    for layer in layers {
        let list = layer.dir.join("sources.txt");
        let text = fs::read_to_string(&list)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", list.display(), e)));
        let mut files: Vec<(PathBuf, u64)> = text
            .lines()
            .map(str::trim)
            .filter(|l| !l.is_empty() && !l.starts_with('#'))
            .filter(|l| !layer.skip.iter().any(|s| s == l))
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
            unity_bytes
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
            let mut key = salt.clone();
            let mut inputs: Vec<&PathBuf> = paths.iter().chain(seen.iter()).collect();
            inputs[paths.len()..].sort();
            for input in inputs {
                input.hash(&mut key);
                fs::read(input).unwrap_or_default().hash(&mut key);
            }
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
                object: objects_dir.join(format!(
                    "{}_{}_{}-{:016x}.o",
                    layer.name,
                    n,
                    stem,
                    key.finish()
                )),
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

/// Objects of earlier runs that this run does not link.
fn remove_stale_objects(dir: &Path, keep: &[PathBuf]) {
    for entry in fs::read_dir(dir).into_iter().flatten().flatten() {
        let path = entry.path();
        let object = path.extension().map_or(false, |e| e == "o" || e == "tmp");
        if object && !keep.contains(&path) {
            let _ = fs::remove_file(path);
        }
    }
}

/// The first line of `CXX --version`: a compiler upgrade recompiles all.
fn compiler_version(cxx: &(OsString, Vec<OsString>)) -> String {
    Command::new(&cxx.0)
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
        .unwrap_or_default()
}

fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).ok().as_deref() == Some(text) {
        return;
    }
    fs::write(path, text)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {}", path.display(), e)));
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
            let version = compiler_version(cxx);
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
