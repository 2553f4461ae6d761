// What the C++ compiler is, and one clear error when it is missing or too old
// for the core.

/// The version checks, which the preprocessor alone runs.
const VERSION_CHECKS: &str = "#if __cplusplus < 202002L\n#error C++20 is not available\n#endif\n\
     #if defined(__clang__) && !defined(__apple_build_version__) && __clang_major__ < 14\n\
     #error clang++ is older than 14\n\
     #elif !defined(__clang__) && defined(__GNUC__) && __GNUC__ < 12\n\
     #error g++ is older than 12\n#endif\n";

/// Starts asking the compiler (its words, as CXX gives them) what it says of
/// itself through the preprocessor alone (a few milliseconds, where compiling
/// even a small C++20 program takes a fifth of a second that the whole build
/// waits for): its version, and "tarvo_compiler_gcc" for GCC (clang also says
/// it is GNU C). `finish_check` has the answer, or stops the build when the
/// compiler lacks C++20 or is too old. What a compiler of the right version
/// still lacks shows when a unit fails: see `diagnose`.
fn start_probe(cxx: &[String], flags: &[String], out: &Path) -> process::Child {
    let source = out.join("tarvo_compiler.cpp");
    let text = format!(
        "{}tarvo_compiler_version __VERSION__\n\
         #if defined(__GNUC__) && !defined(__clang__)\ntarvo_compiler_gcc\n#endif\n",
        VERSION_CHECKS
    );
    write_if_changed(&source, &text);
    start_check(cxx, flags, "-E", &source)
}

/// After a unit failed: the clear error when the compiler cannot build a
/// small C++20 program (its standard library lacks C++20, say); returns when
/// it can, and the unit's own error is the one to show.
fn diagnose(cxx: &[String], flags: &[String], out: &Path) {
    let source = out.join("tarvo_probe.cpp");
    let text = format!(
        "{}#include <compare>\n#include <concepts>\n#include <span>\n#include <string_view>\n\
         template <std::integral T> constexpr T twice(T x) {{ return x * 2; }}\n\
         int main() {{ constexpr std::string_view s = \"ok\";\n\
         std::span<const char> v(s.data(), s.size());\n\
         return twice(static_cast<int>(v.size())) == 4 ? 0 : 1; }}\n",
        VERSION_CHECKS
    );
    write_if_changed(&source, &text);
    let check = start_check(cxx, flags, "-fsyntax-only", &source);
    finish_check(cxx, flags, check);
}

/// Starts the compiler on a check (`-E` preprocesses it), or stops the build
/// with the error that names what to install when it cannot be run.
fn start_check(cxx: &[String], flags: &[String], mode: &str, source: &Path) -> process::Child {
    let mut check = command(cxx);
    check.arg("-std=c++20");
    for flag in flags {
        check.arg(flag);
    }
    check.arg(mode);
    if mode == "-E" {
        check.arg("-P");
    }
    arg(&mut check, source.as_os_str());
    check
        .stdin(Stdio::null())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped());
    match check.spawn() {
        Ok(child) => child,
        Err(e) => fail(format_args!(
            "cannot run the C++ compiler `{}` ({}); {}",
            join(cxx, " "),
            e,
            COMPILER_HINT
        )),
    }
}

/// The output of a check that `start_check` started, or the error that names
/// what to install.
fn finish_check(cxx: &[String], flags: &[String], check: process::Child) -> String {
    let shown = join(cxx, " ");
    match check.wait_with_output() {
        Ok(o) if o.status.success() => lossy(&o.stdout),
        Ok(o) => {
            let mut reason = String::new();
            let stderr = lossy(&o.stderr);
            for line in list_lines(&stderr) {
                if find(line, "error").is_some() {
                    reason = line.to_string();
                    break;
                }
            }
            let with_flags = if flags.is_empty() {
                String::new()
            } else {
                format!(" with CXXFLAGS `{}`", join(flags, " "))
            };
            fail(format_args!(
                "the C++ compiler `{}` ({}){} cannot compile a C++20 test program ({}); {}",
                shown,
                compiler_version(cxx),
                with_flags,
                reason,
                COMPILER_HINT
            ))
        }
        Err(e) => fail(format_args!(
            "cannot run the C++ compiler `{}` ({}); {}",
            shown, e, COMPILER_HINT
        )),
    }
}

/// The first line of `CXX --version`, for the error that names the compiler.
fn compiler_version(cxx: &[String]) -> String {
    let mut version = command(cxx);
    version.arg("--version");
    match run_output(&mut version) {
        Ok(o) => {
            let stdout = lossy(&o.stdout);
            let end = find_byte(&stdout, b'\n').unwrap_or(stdout.len());
            trim(&stdout[..end]).to_string()
        }
        Err(_) => String::new(),
    }
}
