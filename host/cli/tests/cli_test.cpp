// The built program, run as a user runs it: exit statuses, where output
// goes, and the formats of diagnostics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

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

// Runs the program with `args` (a shell word list) in the data folder.
Outcome run_program(const std::string& args, const std::string& env = "NO_COLOR=1") {
    // CTest runs the tests of this file as parallel processes: one folder each.
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("tarvo_cli_run_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cmd = "cd '" + kData + "' && " + env + " '" + TARVO_CLI_PROGRAM + "' " + args +
                            " > '" + (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir / "out"), slurp(dir / "err")};
    fs::remove_all(dir);
    return outcome;
}

TEST(Cli, HelpForEveryCommand) {
    for (const char* cmd : {"expand", "routes"}) {
        const Outcome r = run_program(std::string(cmd) + " --help");
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_TRUE(r.out.starts_with(std::string("usage: tarvo-codegen ") + cmd)) << r.out;
        EXPECT_NE(r.out.find("examples:"), std::string::npos);
    }
}

TEST(Cli, BadUsageIsStatusTwo) {
    for (const char* args : {"expand", "expand --bogus app", "routes --error-format=xml app"}) {
        const Outcome r = run_program(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

TEST(Cli, UnreadableFileIsStatusTwoAndTheOthersStillExpand) {
    const Outcome r = run_program("expand missing.rs app/main.rs");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("error: couldn't read `missing.rs`: No such file or directory"), std::string::npos);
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
    EXPECT_NE(r.out.find("#[::tarvo_web::rt::test(system = \"::tarvo_web::rt::System\")]"), std::string::npos);
    EXPECT_NE(r.out.find("#[test]"), std::string::npos);  // the standard library's, left alone
}

TEST(Cli, OutDirectoryKeepsRelativeNames) {
    const fs::path out = fs::path(::testing::TempDir()) / ("tarvo_cli_out_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const Outcome r = run_program("expand --out '" + out.string() + "' app");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(slurp(out / "main.rs").find("::tarvo_web::rt::main"), std::string::npos);
    EXPECT_TRUE(fs::exists(out / "nested" / "plain.rs"));
    fs::remove_all(out);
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
    EXPECT_NE(r.err.find("\"line_start\":2,\"line_end\":2,\"column_start\":13"), std::string::npos) << r.err;
}

TEST(Cli, ColoursOnlyWhenAllowed) {
    EXPECT_EQ(run_program("expand broken/unterminated.rs").err.find('\x1b'), std::string::npos);
    EXPECT_NE(run_program("expand --color=always broken/unterminated.rs").err.find('\x1b'), std::string::npos);
    // Standard error is a file here, not a terminal.
    EXPECT_EQ(run_program("expand broken/unterminated.rs", "").err.find('\x1b'), std::string::npos);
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
    EXPECT_TRUE(json.out.starts_with("{\"methods\":[\"GET\"],\"path\":\"/status\",\"name\":\"status\""))
        << json.out;
}

}  // namespace
}  // namespace tarvo::cli
