//! What the C++ compiler is, and one clear error when it is missing or too old
//! for the core.

use std::ffi::OsString;
use std::path::Path;
use std::process::Command;

use crate::bundled::write_if_changed;
use crate::{fail, COMPILER_HINT};

pub(crate) type Cxx = (OsString, Vec<OsString>);

/// The version checks, which the preprocessor alone runs.
const VERSION_CHECKS: &str = "#if __cplusplus < 202002L\n#error C++20 is not available\n#endif\n\
     #if defined(__clang__) && !defined(__apple_build_version__) && __clang_major__ < 14\n\
     #error clang++ is older than 14\n\
     #elif !defined(__clang__) && defined(__GNUC__) && __GNUC__ < 12\n\
     #error g++ is older than 12\n#endif\n";

/// Whether the compiler is GCC (clang also says it is GNU C), through the preprocessor alone (a few milliseconds,
/// where compiling even a small C++20 program takes a fifth of a second that
/// the whole build waits for); stops the build at once when the compiler
/// cannot be run, lacks C++20 or is too old. What a compiler of the right
/// version still lacks shows when a unit fails: see `diagnose`.
pub(crate) fn is_gcc(cxx: &Cxx, flags: &[String], out: &Path) -> bool {
    let source = out.join("tarvo_compiler.cpp");
    write_if_changed(
        &source,
        &format!(
            "{}#if defined(__GNUC__) && !defined(__clang__)\ntarvo_compiler_gcc\n#endif\n",
            VERSION_CHECKS
        ),
    );
    run(cxx, flags, &["-E", "-P"], &source).contains("tarvo_compiler_gcc")
}

/// After a unit failed: the clear error when the compiler cannot build a
/// small C++20 program (its standard library lacks C++20, say); returns when
/// it can, and the unit's own error is the one to show.
pub(crate) fn diagnose(cxx: &Cxx, flags: &[String], out: &Path) {
    let source = out.join("tarvo_probe.cpp");
    write_if_changed(
        &source,
        &format!(
            "{}#include <compare>\n#include <concepts>\n#include <span>\n#include <string_view>\n\
             template <std::integral T> constexpr T twice(T x) {{ return x * 2; }}\n\
             int main() {{ constexpr std::string_view s = \"ok\";\n\
             std::span<const char> v(s.data(), s.size());\n\
             return twice(static_cast<int>(v.size())) == 4 ? 0 : 1; }}\n",
            VERSION_CHECKS
        ),
    );
    run(cxx, flags, &["-fsyntax-only"], &source);
}

/// Runs the compiler on a check; its output, or the error that names what to
/// install.
fn run(cxx: &Cxx, flags: &[String], mode: &[&str], source: &Path) -> String {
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
        .args(mode)
        .arg(source)
        .output();
    match result {
        Ok(o) if o.status.success() => String::from_utf8_lossy(&o.stdout).into_owned(),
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

/// The first line of `CXX --version`: a compiler upgrade recompiles all.
pub(crate) fn compiler_version(cxx: &Cxx) -> String {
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
