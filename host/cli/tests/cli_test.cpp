// The built program, run as a user runs it: exit statuses, where output
// goes, and the formats of diagnostics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tarvo/expand/utf8.hpp"
#include "test_source.hpp"

namespace tarvo::cli {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kData = TARVO_TEST_DATA;

// Runs the program with `args` (a shell word list) in the data folder, its
// standard output into `out_to` (a file that the result reads back by default).
Outcome run_program(const std::string& args, const std::string& env = "NO_COLOR=1",
                    const std::string& out_to = "") {
    // CTest runs the tests of this file as parallel processes: one folder each.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("tarvo_cli_run_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string out = out_to.empty() ? (dir / "out").string() : out_to;
    const std::string cmd = "cd '" + kData + "' && " + env + " '" + TARVO_CLI_PROGRAM + "' " +
                            args + " > '" + out + "' 2> '" + (dir / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    fs::remove_all(dir);
    return outcome;
}

TEST(Cli, HelpForEveryCommand) {
    for (const char* cmd : {"expand", "routes", "pattern", "regex", "tokens"}) {
        const Outcome r = run_program(std::string(cmd) + " --help");
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_TRUE(r.out.starts_with(std::string("usage: tarvo-codegen ") + cmd)) << r.out;
        EXPECT_NE(r.out.find("exit status:"), std::string::npos);
    }
    const Outcome version = run_program("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("tarvo-codegen 0.")) << version.out;
}

// A usage error names the problem, shows the usage line and points at
// --help: three lines, never the whole help page.
TEST(Cli, BadUsageIsStatusTwoWithTheUsageLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "tarvo-codegen: no command given\nusage: tarvo-codegen COMMAND"},
        {"bogus", "tarvo-codegen: unknown command 'bogus'\nusage: tarvo-codegen COMMAND"},
        {"expand",
         "tarvo-codegen expand: no input files\nusage: tarvo-codegen expand [OPTIONS] PATH..."},
        {"expand --bogus app",
         "tarvo-codegen expand: The following argument was not expected: --bogus\n"},
        {"routes --error-format=xml app", "tarvo-codegen routes: unknown error format `xml`"},
        {"pattern", "tarvo-codegen pattern: no pattern given\nusage: tarvo-codegen pattern"},
        {"regex a --match",
         "tarvo-codegen regex: --match needs a text\nusage: tarvo-codegen regex"},
        {"tokens a.rs b.rs",
         "tarvo-codegen tokens: one input file only\nusage: tarvo-codegen tokens"},
        {"expand --edition 2019 app", "tarvo-codegen expand: unknown edition `2019`"},
    };
    for (const auto& [args, start] : cases) {
        const Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.err.starts_with(start)) << args << "\n" << r.err;
        EXPECT_NE(r.err.find("--help' for"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    }
}

// Output that cannot be written is an error, however small the output.
TEST(Cli, FullDiskIsAnError) {
    const char* const commands[] = {
        "expand app/main.rs",
        "routes routes/dup.rs",
        "routes --json routes/dup.rs",
        "pattern /a/{id}",
        "regex a+ --match aaa",
        "tokens app/main.rs",
        "--help",
        "expand --help",
    };
    for (const char* args : commands) {
        const Outcome r = run_program(args, "NO_COLOR=1", "/dev/full");
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("error: couldn't write to standard output: No space left on device"),
                  std::string::npos)
            << args << "\n"
            << r.err;
    }
}

// An unreadable path reads the same in every command, with the system's reason.
TEST(Cli, UnreadablePathsGiveTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"tokens missing.rs", "error: couldn't read `missing.rs`: No such file or directory\n"},
        {"tokens app", "error: couldn't read `app`: Is a directory\n"},
        {"pattern --from missing.txt",
         "error: couldn't read `missing.txt`: No such file or directory\n"},
        {"regex a --match-from missing.txt",
         "error: couldn't read `missing.txt`: No such file or directory\n"},
        {"routes missing.rs", "error: couldn't read `missing.rs`: No such file or directory\n\n"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, message) << args;
    }
}

TEST(Cli, UnreadableFileIsStatusTwoAndTheOthersStillExpand) {
    const Outcome r = run_program("expand missing.rs app/main.rs");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("error: couldn't read `missing.rs`: No such file or directory"),
              std::string::npos);
    EXPECT_NE(r.out.find("::tarvo_web::rt::main"), std::string::npos);
}

TEST(Cli, ExpandsADirectoryInOrder) {
    const Outcome r = run_program("expand app");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto main_at = r.out.find("// ===== app/main.rs =====");
    const auto plain_at = r.out.find("// ===== app/nested/plain.rs =====");
    ASSERT_NE(main_at, std::string::npos) << r.out;
    ASSERT_NE(plain_at, std::string::npos);
    EXPECT_LT(main_at, plain_at);
    EXPECT_NE(r.out.find("#[::tarvo_web::rt::test(system = \"::tarvo_web::rt::System\")]"),
              std::string::npos);
    EXPECT_NE(r.out.find("#[test]"), std::string::npos);  // the standard library's, left alone
}

TEST(Cli, OutDirectoryKeepsRelativeNames) {
    const fs::path out =
        fs::path(::testing::TempDir()) / ("tarvo_cli_out_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const Outcome r = run_program("expand --out '" + out.string() + "' app");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(slurp(out / "main.rs").find("::tarvo_web::rt::main"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "nested" / "plain.rs"));
    fs::remove_all(out);
}

// A folder of copies of the test data, removed at the end of the test.
struct Scratch {
    fs::path dir =
        fs::path(::testing::TempDir()) / ("tarvo_cli_scratch_" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir / "d1");
        fs::create_directories(dir / "d2");
        fs::copy_file(kData + "/app/main.rs", dir / "main.rs");
        fs::copy_file(kData + "/app/main.rs", dir / "d1" / "x.rs");
        fs::copy_file(kData + "/app/nested/plain.rs", dir / "d2" / "x.rs");
    }
    ~Scratch() { fs::remove_all(dir); }
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// --out never replaces an input and never writes two inputs to one file; it
// refuses before it writes anything.
TEST(Cli, OutRefusesToLoseFiles) {
    const Scratch s;
    const std::string original = slurp(s / "main.rs");
    const std::pair<std::string, const char*> cases[] = {
        {"--out '" + s.dir.string() + "' '" + (s / "main.rs") + "'", "would overwrite the input"},
        {"--out '" + (s / "d1") + "' '" + (s / "d1") + "'", "would overwrite the input"},
        {"--out '" + (s / "o") + "' '" + (s / "d1") + "' '" + (s / "d2") + "'",
         "would both be written to"},
        {"--out '" + (s / "o") + "' '" + (s / "d1/x.rs") + "' '" + (s / "d2/x.rs") + "'",
         "would both be written to"},
        // The same file under another name: a link to the input's folder.
        {"--out '" + (s / "link") + "' '" + (s / "d1/x.rs") + "'", "would overwrite the input"},
    };
    fs::create_directory_symlink(s.dir / "d1", s.dir / "link");
    for (const auto& [args, problem] : cases) {
        const Outcome r = run_program("expand " + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find(problem), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("= help: "), std::string::npos) << r.err;
    }
    EXPECT_EQ(slurp(s / "main.rs"), original);
    EXPECT_EQ(slurp(s / "d1/x.rs"), original);
    EXPECT_FALSE(fs::exists(s.dir / "o"));
}

TEST(Cli, FileThatDoesNotLexIsStatusOneAndSkipped) {
    const Outcome r = run_program("expand broken/unterminated.rs app/main.rs");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(" --> broken/unterminated.rs:2:13"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("===== broken/unterminated.rs"), std::string::npos);
    EXPECT_NE(r.out.find("::tarvo_web::rt::main"), std::string::npos);
}

TEST(Cli, JsonDiagnosticsOnePerLine) {
    const Outcome r = run_program("expand --error-format=json broken/unterminated.rs");
    EXPECT_EQ(r.status, 1);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);  // one line
    EXPECT_TRUE(r.err.starts_with("{\"$message_type\":\"diagnostic\""));
    EXPECT_NE(r.err.find("\"line_start\":2,\"line_end\":2,\"column_start\":13"), std::string::npos)
        << r.err;
}

TEST(Cli, ColoursOnlyWhenAllowed) {
    EXPECT_EQ(run_program("expand broken/unterminated.rs").err.find('\x1b'), std::string::npos);
    EXPECT_NE(run_program("expand --color=always broken/unterminated.rs").err.find('\x1b'),
              std::string::npos);
    // Standard error is a file here, not a terminal.
    EXPECT_EQ(run_program("expand broken/unterminated.rs", "").err.find('\x1b'), std::string::npos);
}

// Text from the source reaches the terminal escaped; JSON keeps the value.
TEST(Cli, RouteTableEscapesControlCharacters) {
    if (!testing::entry_wired("get")) GTEST_SKIP() << "route entries not in this build";
    const Outcome r = run_program("routes routes/inject.rs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;  // header and one row
    EXPECT_NE(r.out.find("/a\\u{1b}]0;pwned\\u{7}\\nFAKE    /row  n\\u{202e}x"), std::string::npos)
        << r.out;
    const Outcome json = run_program("routes --json routes/inject.rs");
    EXPECT_NE(json.out.find("\"path\":\"/a\\u001b]0;pwned\\u0007\\nFAKE    /row\""),
              std::string::npos)
        << json.out;
}

// Patterns and expressions are Rust strings: bytes that are not UTF-8 are
// refused, in every output format, so JSON lines stay valid.
TEST(Cli, InvalidUtf8IsRefused) {
    // The shell's printf makes the bytes: \377 is 0xFF, \303 a lead byte
    // without its continuation, \355\240\200 an encoded surrogate.
    const std::pair<const char*, const char*> cases[] = {
        {"pattern --json \"$(printf '/a\\377')\"",
         "error: the pattern `/a\\xff` is not valid UTF-8\n"},
        {"pattern \"$(printf '/a\\377')\"", "error: the pattern `/a\\xff` is not valid UTF-8\n"},
        {"regex --json \"$(printf 'a\\303')\"",
         "error: the expression `a\\xc3` is not valid UTF-8\n"},
        {"regex --json a --match \"$(printf '\\355\\240\\200')\"",
         "error: the text `\\xed\\xa0\\x80` is not valid UTF-8\n"},
        {"pattern --json --from not_utf8.txt",
         "error: line 2 of `not_utf8.txt` is not valid UTF-8\n"},
    };
    for (const auto& [args, message] : cases) {
        const Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.err, message) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

// What is not refused up front, a file name or a source line that is not
// UTF-8, still gives valid JSON: such bytes become U+FFFD.
TEST(Cli, JsonStaysUtf8) {
    const Scratch s;
    const std::string name = s / "r\xff.rs";
    fs::copy_file(kData + "/routes/dup.rs", name);
    {
        std::ofstream bad(s / "bad.rs", std::ios::binary);
        bad << "fn f() { let s = \"\xff\"; }\n";
    }
    for (const std::string& args :
         {"routes --json '" + name + "'", "expand --error-format=json '" + (s / "bad.rs") + "'"}) {
        const Outcome r = run_program(args);
        const std::string& json = args.starts_with("routes") ? r.out : r.err;
        EXPECT_FALSE(json.empty()) << args;
        EXPECT_TRUE(is_utf8(json)) << json;
        EXPECT_NE(json.find("\xef\xbf\xbd"), std::string::npos) << json;  // U+FFFD
    }
}

TEST(Cli, CheckAndFrom) {
    const Outcome listed = run_program("pattern --json --check --from patterns.txt /first");
    EXPECT_EQ(listed.status, 1) << listed.err;  // /{broken is refused
    EXPECT_TRUE(listed.out.starts_with("{\"pattern\":\"/first\"")) << listed.out;
    EXPECT_NE(listed.out.find("\n{\"pattern\":\"/a/{id}\",\"prefix\":false,\"type\":\"dynamic\""),
              std::string::npos)
        << listed.out;  // the CR of a CR LF line is not part of it
    EXPECT_NE(listed.out.find("\n{\"pattern\":\"/{broken\",\"prefix\":false,\"panic\":"),
              std::string::npos);
    EXPECT_EQ(run_program("pattern --from patterns.txt").status,
              0);  // refusals are output, not failure
    EXPECT_EQ(run_program("pattern --check /a '/{id:\\d+}'").status, 0);
    const Outcome piped = run_program("pattern --check --from - < patterns.txt");
    EXPECT_EQ(piped.status, 1);
    EXPECT_NE(piped.out.find("pattern \"/files/{tail}*\""), std::string::npos) << piped.out;
    EXPECT_EQ(run_program("regex --check a '[a-'").status, 1);
    const Outcome texts = run_program("regex --json 'x(.)' --match --json -- 'x-' < /dev/null");
    EXPECT_EQ(texts.status, 0) << texts.err;
    EXPECT_EQ(std::count(texts.out.begin(), texts.out.end(), '\n'), 3) << texts.out;
    EXPECT_NE(texts.out.find("\"haystack\":\"x-\",\"captures\":[[0,2],[1,2]]"), std::string::npos)
        << texts.out;
}

// The edition decides the keywords and the reserved prefixes: a 2015 file
// that uses `try` and `async` as names parses with --edition 2015, a 2018
// macro template with `#kind#value` lexes before 2021, and what expansion
// leaves alone is printed as written.
TEST(Cli, EditionDecidesTheKeywords) {
    EXPECT_EQ(run_program("expand edition2015.rs").status, 1);
    EXPECT_EQ(run_program("expand edition2018.rs").status, 1);  // a reserved prefix in 2021
    for (const char* edition : {"2015", "2018"}) {
        const Outcome old =
            run_program(std::string("expand --edition ") + edition + " edition2018.rs");
        EXPECT_EQ(old.status, 0) << old.err;
        const std::string original = slurp(kData + "/edition2018.rs");
        EXPECT_EQ(old.out, original);
    }
    const Outcome r = run_program("expand --edition 2015 edition2015.rs");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string original = slurp(kData + "/edition2015.rs");
    const std::string kept = original.substr(original.find("mod try {"),
                                             original.find("#[get") - original.find("mod try {"));
    EXPECT_NE(r.out.find(kept), std::string::npos) << r.out;
    if (testing::entry_wired("get")) {
        // Expanded code spells the names raw, as every edition reads them.
        EXPECT_NE(r.out.find("r#try!(r#try::r#async())"), std::string::npos) << r.out;
        EXPECT_EQ(run_program("routes --edition=2015 edition2015.rs").status, 0);
    }
    const Outcome async_fn = run_program("expand --edition 2015 routes/dup.rs");
    EXPECT_EQ(async_fn.status, 1);
    EXPECT_TRUE(
        async_fn.err.starts_with("error: `async fn` is not permitted in Rust 2015\n"
                                 " --> routes/dup.rs:4:1\n"))
        << async_fn.err;
}

TEST(Cli, RoutesWarnAboutDuplicatesWithStatusZero) {
    if (!testing::entry_wired("routes") || !testing::entry_wired("get"))
        GTEST_SKIP() << "route entries not in this build";
    const Outcome r = run_program("routes routes/dup.rs");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("GET     /status"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("warning: `GET /status` is registered twice"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" --> routes/dup.rs:9:1"), std::string::npos);
    EXPECT_NE(r.err.find(" --> routes/dup.rs:3:1"), std::string::npos);
    const Outcome json = run_program("routes --json routes/dup.rs");
    EXPECT_TRUE(
        json.out.starts_with("{\"methods\":[\"GET\"],\"path\":\"/status\",\"name\":\"status\""))
        << json.out;
}

// Each crate root and binary is an application of its own: the same route
// in two binaries is no clash, the same route in a binary and a module it
// declares is.
TEST(Cli, RoutesDuplicatesPerApplication) {
    if (!testing::entry_wired("get")) GTEST_SKIP() << "route entries not in this build";
    const Outcome r = run_program("routes routes/apps");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("routes/apps/src/bin/b.rs:3:1"), std::string::npos) << r.out;
    std::size_t warnings = 0;
    for (auto at = r.err.find("warning:"); at != std::string::npos;
         at = r.err.find("warning:", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u) << r.err;
    EXPECT_NE(
        r.err.find(
            "warning: `GET /status` is registered twice\n --> routes/apps/src/bin/c/util.rs:3:1"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(" --> routes/apps/src/bin/c/main.rs:3:1"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("bin/a.rs"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("bin/b.rs"), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("warning: `GET /health` is registered twice\n --> routes/apps/src/main.rs:3:1"),
        std::string::npos)
        << r.err;
    // Given one by one, two binaries are still two applications.
    const Outcome two = run_program("routes routes/apps/src/bin/a.rs routes/apps/src/bin/b.rs");
    EXPECT_EQ(two.err, "");
}

// --match lists what answers a request, in source order, with the extra
// guards that decide between them and what the path captured.
TEST(Cli, RoutesMatchARequest) {
    if (!testing::entry_wired("get") || !testing::entry_wired("scope"))
        GTEST_SKIP() << "route entries not in this build";
    struct Case {
        const char* request;
        const char* out;
    };
    const Case cases[] = {
        {"GET /users/42",
         "routes/match.rs:3:1  GET /users/{id}  admin  if is_admin, if is_local  id=42\n"
         "routes/match.rs:8:1  GET /users/{id:\\d+}  show  id=42\n"},
        {"GET /users/bob",
         "routes/match.rs:3:1  GET /users/{id}  admin  if is_admin, if is_local  id=bob\n"},
        {"post /users/1", "routes/match.rs:13:1  POST /users/{id}  update  id=1\n"},
        {"PURGE /any", "routes/match.rs:18:1  PURGE /any  any\n"},
        {"GET /api/files/a/b",
         "routes/match.rs:27:5  GET /api/files/{tail}*  api::files  tail=a/b\n"},
    };
    for (const auto& c : cases) {
        const Outcome r =
            run_program(std::string("routes --match ") + c.request + " routes/match.rs");
        EXPECT_EQ(r.status, 0) << c.request << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.request;
    }
    // Nothing answers: exit status 1, as grep has it, and a word why.
    for (const char* request : {"GET /none", "GET /users", "DELETE /users/1"}) {
        const Outcome none =
            run_program(std::string("routes --match ") + request + " routes/match.rs");
        EXPECT_EQ(none.status, 1) << request;
        EXPECT_EQ(none.out, "");
        EXPECT_NE(none.err.find(std::string("error: no route answers `") + request + "`"),
                  std::string::npos)
            << none.err;
    }
    const Outcome json = run_program("routes --json --match GET /users/7 routes/match.rs");
    EXPECT_TRUE(
        json.out.starts_with("{\"methods\":[\"GET\"],\"path\":\"/users/{id}\",\"name\":\"admin\""))
        << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);
    EXPECT_EQ(run_program("routes --match GET").status, 2);
}

}  // namespace
}  // namespace tarvo::cli
