// Agreement with the reference verdicts: every expression of engine.jsonl
// (and every expression that the route pattern data implies, extracted into
// route_expressions.jsonl) compiles or is refused exactly as recorded, and
// every search of matches.jsonl finds the recorded match and capture
// positions.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "jsonl.hpp"
#include "tarvo/regex/regex.hpp"

namespace {

using tarvo::regex::Regex;
using tarvo::testing::jsonl::Line;
using tarvo::testing::jsonl::Value;

std::string data_path(const char* name) {
    return std::string(TARVO_TEST_DATA) + "/" + name;
}

// A missing "groups" key and a null one count alike: in both cases the two verdict texts leave the
// group count out.
bool records_groups(const Value& v) {
    const Value* groups = v.find("groups");
    return groups != nullptr && !groups->is_null();
}

// What the engine says about one expression, in the data's own terms (the
// group count left out where the data does not record it).
std::string compile_verdict(const std::string& pattern, bool with_groups) {
    auto re = Regex::compile(pattern);
    // The description is part of the verdict, so a refusal with different wording fails the
    // comparison.
    if (!re.ok()) return "error: " + re.error();
    std::ostringstream out;
    out << "ok, ";
    // The count includes the whole match, so "(a)" gives "groups 2".
    if (with_groups) out << "groups " << re->captures_len() << ", ";
    out << "names [";
    for (const auto& name : re->capture_names())
        out << name << ";";
    out << "]";
    return out.str();
}

// Must build its text exactly as compile_verdict does, down to the ";" after each name, since the
// two strings are compared whole.
std::string expected_verdict(const Value& v) {
    if (!v["ok"].boolean) return "error: " + v["error"].string;
    std::ostringstream out;
    out << "ok, ";
    if (records_groups(v)) out << "groups " << v["groups"].integer() << ", ";
    out << "names [";
    for (const Value& name : v["names"].items)
        out << name.string << ";";
    out << "]";
    return out.str();
}

// No match gives "null", while a group that took no part gives a null entry: "(a)|b" on "b"
// becomes "[[0,1] null ]".
std::string captures_text(const std::optional<tarvo::regex::Captures>& caps) {
    if (!caps) return "null";
    std::ostringstream out;
    out << "[";
    for (const auto& m : *caps) {
        if (m) {
            out << "[" << m->start << "," << m->end << "]";
        } else {
            out << "null";
        }
        out << " ";
    }
    out << "]";
    return out.str();
}

// Mirrors captures_text, including the space after each entry, so a change to one format needs the
// same change in the other.
std::string expected_captures(const Value& v) {
    if (v.is_null()) return "null";
    std::ostringstream out;
    out << "[";
    for (const Value& m : v.items) {
        if (m.is_null()) {
            out << "null";
        } else {
            // A recorded group is a pair, start first and then end.
            out << "[" << m.items[0].integer() << "," << m.items[1].integer() << "]";
        }
        out << " ";
    }
    out << "]";
    return out.str();
}

void expect_verdicts(const char* file, std::size_t at_least) {
    const auto lines = tarvo::testing::jsonl::read_file(data_path(file));
    // Without this floor, an empty or cut-off data file would pass with few or no comparisons. The
    // bound is strict: 5000 demands at least 5001 lines.
    ASSERT_GT(lines.size(), at_least);
    for (const Line& line : lines) {
        const std::string& pattern = line.value["regex"].string;
        // The same line decides for both sides whether the group count appears, so an unrecorded
        // count cannot cause a mismatch.
        EXPECT_EQ(compile_verdict(pattern, records_groups(line.value)),
                  expected_verdict(line.value))
            << file << ":" << line.number << ": " << line.text;
    }
}

TEST(EngineData, CompileVerdictsAgreeWithEveryLine) {
    expect_verdicts("engine.jsonl", 5000);
}

TEST(EngineData, RouteExpressionVerdictsAgreeWithEveryLine) {
    expect_verdicts("route_expressions.jsonl", 5000);
}

TEST(EngineData, FirstMatchesAgreeWithEveryLine) {
    const auto lines = tarvo::testing::jsonl::read_file(data_path("matches.jsonl"));
    ASSERT_GT(lines.size(), 20000u);
    std::map<std::string, Regex> compiled;  // the data searches each expression many times
    for (const Line& line : lines) {
        const std::string& pattern = line.value["regex"].string;
        auto it = compiled.find(pattern);
        if (it == compiled.end()) {
            auto re = Regex::compile(pattern);
            // Stops the whole test at the first refusal, because the searches below need a
            // compiled expression.
            ASSERT_TRUE(re.ok()) << "matches.jsonl:" << line.number << ": " << re.error();
            // Runs only on a miss, so the insertion succeeds and the iterator points to the new
            // entry.
            it = compiled.emplace(pattern, std::move(re).value()).first;
        }
        const Regex& re = it->second;
        const std::string& haystack = line.value["haystack"].string;
        const auto caps = re.captures(haystack);
        EXPECT_EQ(captures_text(caps), expected_captures(line.value["captures"]))
            << "matches.jsonl:" << line.number << ": " << line.text;
        // is_match is a separate call, so it is held to the same yes or no as captures on every
        // line.
        EXPECT_EQ(re.is_match(haystack), caps.has_value())
            << "matches.jsonl:" << line.number << ": " << line.text;
    }
}

}  // namespace
