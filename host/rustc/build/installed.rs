// A core built or installed beforehand: a CMake build tree, an install
// prefix, or what pkg-config finds, checked to be the crate's release.

/// Written by host/rustc/CMakeLists.txt: what to link, in order.
const LIBS_FILE: &str = "tarvo_bridge_libs.txt";
/// What bridge.cpp puts before the version in the library.
const VERSION_MARK: &[u8] = b"tarvo-codegen core version ";

/// A core that CMake built: its build tree lists the libraries to link, a
/// line "static PATH" or "system NAME" each.
fn link_build_tree(dir: &Path, version: &str) {
    let mut libs_file = dir.join(LIBS_FILE);
    if !libs_file.is_file() {
        libs_file = dir.join("host").join("rustc").join(LIBS_FILE);
    }
    if !libs_file.is_file() {
        fail(format_args!(
            "{}={} holds no configured core (no {}); configure and build it with \
             `cmake -S <repository> -B {} && cmake --build {} --target tarvo_bridge`",
            CORE_DIR_VAR,
            dir.display(),
            LIBS_FILE,
            dir.display(),
            dir.display()
        ));
    }
    cargo("rerun-if-changed", &libs_file.display());
    let text = read_text(&libs_file);
    let lines = list_lines(&text);
    for line in &lines {
        let path = match line.strip_prefix("static ") {
            Some(path) => Path::new(path),
            None if line.starts_with("system ") => continue,
            None => fail(format_args!(
                "{}: cannot read the line `{}`",
                libs_file.display(),
                line
            )),
        };
        if !path.is_file() {
            fail(format_args!(
                "the core in {} is configured but not built ({} is missing); run \
                 `cmake --build {} --target tarvo_bridge`",
                dir.display(),
                path.display(),
                dir.display()
            ));
        }
        cargo("rerun-if-changed", &path.display());
        if file_name(path) == "libtarvo_bridge.a" {
            let what = format!("the core in {}", dir.display());
            if let Err(e) = check_version(path, version, &what) {
                fail(format_args!(
                    "{}; rebuild it from this crate's sources (`cmake --build {} \
                     --target tarvo_bridge`)",
                    e,
                    dir.display()
                ));
            }
        }
    }
    for line in &lines {
        if let Some(path) = line.strip_prefix("static ") {
            let path = Path::new(path);
            let dir = path.parent().unwrap_or_else(|| Path::new("."));
            let name = file_name(path);
            let name = name.strip_prefix("lib").unwrap_or(&name);
            let name = name.strip_suffix(".a").unwrap_or(name);
            cargo("rustc-link-search=native", &dir.display());
            cargo("rustc-link-lib=static", &name);
        } else if let Some(name) = line.strip_prefix("system ") {
            cargo("rustc-link-lib", &name);
        }
    }
    cargo("rustc-link-lib", &cxx_runtime(&cxx_flags()));
}

fn file_name(path: &Path) -> String {
    match path.file_name() {
        Some(name) => name.to_string_lossy().into_owned(),
        None => String::new(),
    }
}

/// An installed core as its pkg-config file describes it.
struct Installed {
    version: String,
    /// The words of `Libs` and `Libs.private`.
    libs: Vec<String>,
}

fn find_pc_file(prefix: &Path) -> Option<PathBuf> {
    let mut dirs = Vec::new();
    dirs.push(prefix.join("lib"));
    dirs.push(prefix.join("lib64"));
    // Debian's multiarch library folders, lib/<triple>.
    if let Ok(entries) = fs::read_dir(prefix.join("lib")) {
        for entry in entries {
            if let Ok(entry) = entry {
                dirs.push(entry.path());
            }
        }
    }
    for dir in &dirs {
        let pc = dir.join("pkgconfig").join("tarvo-codegen.pc");
        if pc.is_file() {
            return Some(pc);
        }
    }
    None
}

/// Reads a pkg-config file: `name=value` variables (with `${name}` and the
/// predefined `pcfiledir`) and the `Version`, `Libs` and `Libs.private` fields.
fn read_pc(path: &Path) -> Installed {
    let text = read_text(path);
    let dir = path.parent().unwrap_or_else(|| Path::new("."));
    // Variables as "name", "value", "name", "value", ...: a file has a few.
    let mut vars = Vec::new();
    vars.push("pcfiledir".to_string());
    vars.push(dir.display().to_string());
    let mut core = Installed {
        version: String::new(),
        libs: Vec::new(),
    };
    for line in list_lines(&text) {
        let colon = find_byte(line, b':');
        let equals = find_byte(line, b'=');
        let field = match (colon, equals) {
            (Some(c), Some(e)) => c < e,
            (Some(_), None) => true,
            _ => false,
        };
        if field {
            let c = colon.unwrap_or(0);
            let value = expand(trim(&line[c + 1..]), &vars);
            match trim(&line[..c]) {
                "Version" => core.version = value,
                "Libs" | "Libs.private" => core.libs.append(&mut words(&value)),
                _ => {}
            }
        } else if let Some(e) = equals {
            let value = expand(trim(&line[e + 1..]), &vars);
            vars.push(trim(&line[..e]).to_string());
            vars.push(value);
        }
    }
    core
}

/// A pkg-config value with its `${name}`s replaced (the latest definition of
/// a name counts; an unknown name is empty).
fn expand(value: &str, vars: &[String]) -> String {
    let mut out = String::new();
    let mut rest = value;
    while let Some(start) = find(rest, "${") {
        out.push_str(&rest[..start]);
        match find_byte(&rest[start..], b'}') {
            Some(end) => {
                let name = &rest[start + 2..start + end];
                let mut i = vars.len();
                while i >= 2 {
                    i -= 2;
                    if vars[i] == name {
                        out.push_str(&vars[i + 1]);
                        break;
                    }
                }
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
}

/// The core that `pkg-config` knows as `tarvo-codegen`, if any.
fn pkg_config_core() -> Option<Installed> {
    if var_os(NO_PKG_CONFIG_VAR).is_some() {
        return None;
    }
    let program = var_os("PKG_CONFIG").unwrap_or_else(|| OsString::from("pkg-config"));
    let version = pkg_config(&program, "--modversion")?;
    let libs = pkg_config(&program, "--libs")?;
    Some(Installed {
        version,
        libs: words(&libs),
    })
}

fn pkg_config(program: &OsStr, ask: &str) -> Option<String> {
    let mut command = Command::new(program);
    command.arg(ask);
    if ask == "--libs" {
        command.arg("--static");
    }
    command.arg("tarvo-codegen").stderr(Stdio::null());
    match run_output(&mut command) {
        Ok(o) if o.status.success() => Some(trim(&lossy(&o.stdout)).to_string()),
        _ => None,
    }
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
    let mut bridge = None;
    for word in &core.libs {
        if let Some(dir) = word.strip_prefix("-L") {
            let path = Path::new(dir).join("libtarvo_bridge.a");
            if bridge.is_none() && path.is_file() {
                bridge = Some(path);
            }
        }
    }
    let bridge = match bridge {
        Some(bridge) => bridge,
        None => {
            return Err(format!(
                "{} has no libtarvo_bridge.a in its library folders",
                what
            ))
        }
    };
    check_version(&bridge, version, what)?;
    cargo("rerun-if-changed", &bridge.display());
    for word in &core.libs {
        if let Some(dir) = word.strip_prefix("-L") {
            cargo("rustc-link-search=native", &dir);
        }
    }
    for word in &core.libs {
        if let Some(name) = word.strip_prefix("-l") {
            if name.starts_with("tarvo_") {
                cargo("rustc-link-lib=static", &name);
            } else {
                cargo("rustc-link-lib", &name);
            }
        }
    }
    Ok(())
}

/// The release that bridge.cpp wrote into the library, next to its mark.
fn check_version(library: &Path, version: &str, what: &str) -> Result<(), String> {
    let bytes = match fs::read(library) {
        Ok(bytes) => bytes,
        Err(e) => return Err(format!("cannot read {}: {}", library.display(), e)),
    };
    let mark = VERSION_MARK;
    let mut found = None;
    let mut at = 0;
    while at + mark.len() <= bytes.len() {
        if bytes[at] == mark[0] && &bytes[at..at + mark.len()] == mark {
            let start = at + mark.len();
            let mut end = start;
            while end < bytes.len() && end < start + 64 && bytes[end] != 0 {
                end += 1;
            }
            found = Some(lossy(&bytes[start..end]));
            break;
        }
        at += 1;
    }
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
