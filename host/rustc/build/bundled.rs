//! The bundled sources: each layer's sources.txt, compiled in units by the
//! C++ compiler and archived into one static library in OUT_DIR.

use std::collections::hash_map::DefaultHasher;
use std::env;
use std::ffi::OsString;
use std::fs;
use std::hash::Hash;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Arc;

use crate::parallel::{compile_all, Args};
use crate::plan::{plan_units, Setting, Unit, COSTS_FILE};
use crate::probe::{compiler_version, diagnose, is_gcc};
use crate::{compiler, cxx_flags, cxx_runtime, fail, tool_var, PREFIX_VAR};

/// The core's layers that the bridge links, in dependency order, each with
/// `sources.txt`, `include/` and `src/`, and the listed files it leaves out.
const LAYERS_FILE: &str = "layers.txt";
/// The folder of a packaged crate that holds the layers (scripts/package-crate.sh).
const VENDORED: &str = "core-src";
pub(crate) struct Layer {
    pub(crate) name: String,
    pub(crate) dir: PathBuf,
    pub(crate) include: PathBuf,
    pub(crate) private: PathBuf,
    /// Files of the layer's sources.txt that the bridge does not call.
    pub(crate) skip: Vec<String>,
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
    let gcc = is_gcc(&cxx, &flags, &out);
    let mut before: Vec<OsString> = cxx.1.clone();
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
        before.push(flag.into());
    }
    for layer in &layers {
        let mut include = OsString::from("-I");
        include.push(&layer.include);
        before.push(include);
    }
    let args = Args {
        before,
        after: flags.iter().map(OsString::from).collect(),
    };

    let objects_dir = out.join("core");
    fs::create_dir_all(&objects_dir)
        .unwrap_or_else(|e| fail(&format!("cannot create {}: {}", objects_dir.display(), e)));
    let mut salt = DefaultHasher::new();
    compiler_version(&cxx).hash(&mut salt);
    cxx.0.hash(&mut salt);
    args.before.hash(&mut salt);
    args.after.hash(&mut salt);
    let jobs = env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse::<usize>().ok())
        .unwrap_or(1);
    let costs = manifest.join("build").join(COSTS_FILE);
    println!("cargo:rerun-if-changed={}", costs.display());
    let setting = Setting {
        layers: &layers,
        objects_dir: &objects_dir,
        salt,
        jobs,
        gcc,
    };
    let units = plan_units(&setting, &costs);
    // The plan, for whoever reads the build script's output file.
    for unit in &units {
        println!("unit {} {}", unit.cost, unit.source.display());
    }
    let every_object: Vec<PathBuf> = units
        .iter()
        .flat_map(|u| std::iter::once(u).chain(&u.parts))
        .map(|u| u.object.clone())
        .collect();
    remove_stale_objects(&objects_dir, &every_object);
    // A unit of several layers that failed before is linked from its parts.
    let linked = |u: &Unit| -> Vec<PathBuf> {
        let parts_built = !u.parts.is_empty() && u.parts.iter().all(|p| p.object.is_file());
        if parts_built && !u.object.is_file() {
            u.parts.iter().map(|p| p.object.clone()).collect()
        } else {
            vec![u.object.clone()]
        }
    };
    let units: Vec<Arc<Unit>> = units.into_iter().map(Arc::new).collect();
    let to_compile: Vec<Arc<Unit>> = units
        .iter()
        .filter(|u| linked(u).iter().any(|o| !o.is_file()))
        .cloned()
        .collect();
    if let Err(e) = compile_all(&cxx.0, Arc::new(args), to_compile) {
        diagnose(&cxx, &flags, &out);
        fail(&e);
    }
    let objects: Vec<PathBuf> = units.iter().flat_map(|u| linked(u)).collect();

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

pub(crate) fn write_if_changed(path: &Path, text: &str) {
    if fs::read_to_string(path).ok().as_deref() == Some(text) {
        return;
    }
    fs::write(path, text)
        .unwrap_or_else(|e| fail(&format!("cannot write {}: {}", path.display(), e)));
}
