// The bundled sources: each layer's sources.txt, compiled in units by the
// C++ compiler and archived into one static library in OUT_DIR.

/// The core's layers that the bridge links, in dependency order, each with
/// `sources.txt`, `include/` and `src/`, and the listed files it leaves out.
const LAYERS_FILE: &str = "layers.txt";
/// The folder of a packaged crate that holds the layers (scripts/package-crate.sh).
const VENDORED: &str = "core-src";

struct Layer {
    name: String,
    dir: PathBuf,
    include: PathBuf,
    private: PathBuf,
    /// Files of the layer's sources.txt that the bridge does not call.
    skip: Vec<String>,
}

/// The layers that layers.txt names (a folder, then the files to leave out,
/// each after a "-"), in `root`, then the bridge's own sources.
fn read_layers(file: &Path, root: &Path, manifest: &Path) -> Vec<Layer> {
    let text = read_text(file);
    let mut layers = Vec::new();
    for line in list_lines(&text) {
        let mut words = words(line);
        let name = words.remove(0);
        let mut skip = Vec::new();
        for word in &words {
            match word.strip_prefix("-") {
                Some(file) => skip.push(file.to_string()),
                None => fail(format_args!(
                    "{}: `{}` lacks its leading -",
                    file.display(),
                    word
                )),
            }
        }
        let dir = root.join(&name);
        layers.push(Layer {
            name,
            include: dir.join("include"),
            private: dir.join("src"),
            dir,
            skip,
        });
    }
    layers.push(Layer {
        name: "bridge".to_string(),
        include: manifest.join("include"),
        private: manifest.join("core"),
        dir: manifest.to_path_buf(),
        skip: Vec::new(),
    });
    layers
}

/// Where the layers are: `core-src/` of a packaged crate, or the repository
/// around the crate.
fn find_root(manifest: &Path) -> PathBuf {
    let vendored = manifest.join(VENDORED);
    let mut root = vendored.clone();
    if !root.join("support").join("sources.txt").is_file() {
        root = manifest.join("..").join("..");
    }
    if root.join("support").join("sources.txt").is_file() {
        return fs::canonicalize(&root).unwrap_or(root);
    }
    fail(format_args!(
        "the C++ core's sources are neither in {} (a packaged crate) nor in the repository \
         around {}; use a packaged crate, a path or git dependency, or set {} to an installed \
         core",
        vendored.display(),
        manifest.display(),
        PREFIX_VAR
    ))
}

fn build_bundled() {
    let manifest = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").unwrap_or_default());
    let out = PathBuf::from(env::var_os("OUT_DIR").unwrap_or_default());
    let root = find_root(&manifest);
    let layers_file = manifest.join(LAYERS_FILE);
    cargo("rerun-if-changed", &layers_file.display());
    let layers = read_layers(&layers_file, &root, &manifest);
    for layer in &layers {
        cargo("rerun-if-changed", &layer.dir.join("sources.txt").display());
        cargo("rerun-if-changed", &layer.include.display());
        cargo("rerun-if-changed", &layer.private.display());
    }

    let cxx = compiler();
    let flags = cxx_flags();
    // The compiler answers while the sources are planned.
    let probe = start_probe(&cxx, &flags, &out);
    let mut before = Vec::new();
    for word in &cxx[1..] {
        before.push(OsString::from(word));
    }
    // Optimised in every profile: the core runs while the user's crate
    // compiles. CXXFLAGS come last, so that they can override these.
    let common = [
        "-std=c++20",
        "-O2",
        "-fPIC",
        "-ffunction-sections",
        "-fdata-sections",
        "-DNDEBUG",
    ];
    for flag in common.iter() {
        before.push(OsString::from(flag));
    }
    for layer in &layers {
        let mut include = OsString::from("-I");
        include.push(&layer.include);
        before.push(include);
    }
    let mut after = Vec::new();
    for flag in &flags {
        after.push(OsString::from(flag));
    }

    let objects_dir = out.join("core");
    if let Err(e) = fs::create_dir_all(&objects_dir) {
        fail(format_args!(
            "cannot create {}: {}",
            objects_dir.display(),
            e
        ));
    }
    let mut salt = mix(HASH_START, cxx[0].as_bytes());
    for a in &flags {
        salt = mix(salt, &[0]);
        salt = mix(salt, a.as_bytes());
    }
    for a in &before {
        salt = mix(salt, a.to_string_lossy().as_bytes());
        salt = mix(salt, &[0]);
    }
    let jobs = number(&env_string("NUM_JOBS")).unwrap_or(1) as usize;
    let costs = manifest.join("build").join(COSTS_FILE);
    cargo("rerun-if-changed", &costs.display());
    let setting = Setting {
        layers: &layers,
        objects_dir: &objects_dir,
        jobs,
    };
    let mut units = plan_units(&setting, &costs);
    // What the compiler says of itself names the objects with the common
    // arguments: a compiler upgrade recompiles all.
    let identity = finish_check(&cxx, &flags, probe);
    let gcc = find(&identity, "tarvo_compiler_gcc").is_some();
    salt = mix(salt, identity.as_bytes());
    name_objects(&mut units, &objects_dir, salt, gcc);
    // The plan, for whoever reads the build script's output file; the units
    // whose objects an earlier run left are not compiled again.
    let mut keep = Vec::new();
    let mut todo = Vec::new();
    for i in 0..units.len() {
        let unit = &units[i];
        println!("unit {} {}", unit.cost, unit.source.display());
        for part in &unit.parts {
            keep.push(part.object.clone());
        }
        keep.push(unit.object.clone());
        if linked_objects(unit, &mut Vec::new()) == 0 {
            todo.push(i);
        }
    }
    remove_stale_objects(&objects_dir, &keep);
    let work = Work {
        program: OsString::from(&cxx[0]),
        before,
        after,
        units,
        todo,
        jobserver: Jobserver::from_env(),
    };
    if let Err(e) = compile_all(&work, jobs) {
        diagnose(&cxx, &flags, &out);
        fail(format_args!("{}", e));
    }
    let mut objects = Vec::new();
    for unit in &work.units {
        linked_objects(unit, &mut objects);
    }
    archive(&out, &objects);
    cargo("rustc-link-search=native", &out.display());
    cargo("rustc-link-lib", &"static=tarvo_codegen_core");
    cargo("rustc-link-lib", &cxx_runtime(&flags));
}

/// Adds the objects that stand for a unit (its object, or those of its parts
/// when it failed as a whole before) and returns how many; none when they
/// are still to compile.
fn linked_objects(unit: &Unit, objects: &mut Vec<PathBuf>) -> usize {
    if unit.object.is_file() {
        objects.push(unit.object.clone());
        return 1;
    }
    for part in &unit.parts {
        if !part.object.is_file() {
            return 0;
        }
    }
    for part in &unit.parts {
        objects.push(part.object.clone());
    }
    unit.parts.len()
}

/// The objects in one static library, libtarvo_codegen_core.a in OUT_DIR.
fn archive(out: &Path, objects: &[PathBuf]) {
    let archive = out.join("libtarvo_codegen_core.a");
    let _ = fs::remove_file(&archive);
    let ar = tool_var("AR").unwrap_or_else(|| "ar".to_string());
    let mut archive_cmd = command(&words(&ar));
    archive_cmd.arg("crs");
    arg(&mut archive_cmd, archive.as_os_str());
    for object in objects {
        arg(&mut archive_cmd, object.as_os_str());
    }
    match run_output(&mut archive_cmd) {
        Ok(o) if o.status.success() => {}
        Ok(o) => fail(format_args!(
            "archiving the core with `{}` failed:\n{}",
            ar,
            lossy(&o.stderr)
        )),
        Err(e) => fail(format_args!(
            "cannot run the archiver `{}` ({}); set AR",
            ar, e
        )),
    }
}

/// Objects of earlier runs that this run does not link.
fn remove_stale_objects(dir: &Path, keep: &[PathBuf]) {
    let entries = match fs::read_dir(dir) {
        Ok(entries) => entries,
        Err(_) => return,
    };
    for entry in entries {
        let path = match entry {
            Ok(entry) => entry.path(),
            Err(_) => continue,
        };
        let ext = path.extension().unwrap_or_default();
        let mut kept = false;
        for k in keep {
            kept = kept || k.as_os_str() == path.as_os_str();
        }
        if (ext == "o" || ext == "tmp" || ext == "log") && !kept {
            let _ = fs::remove_file(path);
        }
    }
}

fn write_if_changed(path: &Path, text: &str) {
    if let Ok(old) = fs::read_to_string(path) {
        if old == text {
            return;
        }
    }
    if let Err(e) = fs::write(path, text) {
        fail(format_args!("cannot write {}: {}", path.display(), e));
    }
}
