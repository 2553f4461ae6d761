// Every pattern of the reference data, built as a whole-path and as a prefix
// definition, must agree with the recorded definition or panic message.
#include <gtest/gtest.h>

#include <sstream>

#include "build_outcome.hpp"
#include "jsonl.hpp"

namespace tarvo::router {
namespace {

using Json = tarvo::testing::jsonl::Value;

// Gives segments a readable form for the failure message, such as "[literal /user/][param id]".
std::string describe(const std::vector<PatternSegment>& segments) {
    std::string out;
    for (const auto& s : segments) {
        out += s.kind == PatternSegment::Kind::Literal ? "[literal " : "[param ";
        out += s.text + "]";
    }
    return out;
}

// Each recorded segment is a pair of kind and text. Any kind other than "literal" is taken as a
// param, and at() throws if a pair is too short.
std::vector<PatternSegment> expected_segments(const Json& line) {
    std::vector<PatternSegment> segments;
    for (const auto& s : line["segments"].items) {
        const auto& pair = s.items;
        segments.push_back(pair.at(0).string == "literal"
                               ? PatternSegment::literal(pair.at(1).string)
                               : PatternSegment::param(pair.at(1).string));
    }
    return segments;
}

std::vector<std::string> strings(const Json& array) {
    std::vector<std::string> out;
    for (const auto& item : array.items)
        out.push_back(item.string);
    return out;
}

std::vector<int> numbers(const Json& array) {
    std::vector<int> out;
    for (const auto& item : array.items)
        out.push_back(static_cast<int>(item.integer()));
    return out;
}

// Empty when the outcome agrees with the line, otherwise what differs.
std::string compare(const Json& line, const testing::Outcome& got) {
    std::ostringstream diff;
    if (line.has("panic")) {
        // An outcome without a panic holds an empty optional, which is unequal to any string, so
        // an unexpected definition is reported here too.
        if (got.panic != line["panic"].string) {
            diff << "panic: want \"" << line["panic"].string << "\", got "
                 << (got.panic ? "\"" + *got.panic + "\"" : "a definition");
        }
        // A refused pattern has no definition to compare, so this must return before got.def is
        // read. Its warnings are not compared here but by the check in check_file.
        return diff.str();
    }
    // An outcome holds either a panic or a definition, so past this line got.def can be
    // dereferenced.
    if (got.panic) return "unexpected panic \"" + *got.panic + "\"";
    const ResourceDef& def = *got.def;
    const bool is_static = std::holds_alternative<PatternType::Static>(def.pattern_type.value);
    if (is_static != (line["type"].string == "static")) diff << "type differs; ";
    if (def.segments != expected_segments(line)) {
        diff << "segments: want " << describe(expected_segments(line)) << " got "
             << describe(def.segments) << "; ";
    }
    const auto regex = testing::regex_text(def);
    // A static definition has no expression: the data records null and regex_text gives nullopt,
    // and the two compare equal.
    const auto want_regex =
        line["regex"].is_null() ? std::nullopt : std::optional<std::string>(line["regex"].string);
    if (regex != want_regex) diff << "regex: got " << regex.value_or("null") << "; ";
    if (testing::names(def) != strings(line["names"])) diff << "names differ; ";
    if (got.warnings != numbers(line["warnings"])) diff << "warnings differ; ";
    if (def.patterns != Patterns{Patterns::Single{line["pattern"].string}}) diff << "patterns; ";
    // The id and the name do not come from the pattern, so they must still be 0 and unset.
    if (def.is_prefix != line["prefix"].boolean || def.id != 0 || def.name) diff << "fields; ";
    return diff.str();
}

// Runs each recorded pattern through the reporting form, the logging form and the check alone, and
// gathers the differences of one line into one message.
void check_file(const std::string& name, bool is_prefix) {
    const auto lines = tarvo::testing::jsonl::read_file(std::string(TARVO_TEST_DATA) + "/" + name);
    // An empty or cut-off file would otherwise pass with nothing compared.
    ASSERT_GT(lines.size(), 1000u);
    std::size_t failures = 0;
    for (const auto& entry : lines) {
        const Json& line = entry.value;
        // Each file records one kind of definition; a line of the other kind means the wrong file
        // was named, so the run stops.
        ASSERT_EQ(line["prefix"].boolean, is_prefix);
        const std::string& pattern = line["pattern"].string;
        // construct must log and panic exactly what the Result form reports.
        const auto logged = testing::build_logged(pattern, is_prefix);
        std::string diff = compare(line, testing::build(pattern, is_prefix));
        diff += compare(line, logged);
        // The check alone gives the same verdict, message and warnings.
        std::vector<ResourceWarning> found;
        const auto checked = ResourceDef::check(pattern, is_prefix, found);
        std::vector<int> warnings;
        for (const auto w : found)
            warnings.push_back(static_cast<int>(w));
        // A recorded panic needs a refusal with the same message, any other line needs acceptance.
        // error() is read only once ok() is known to be false.
        if (line.has("panic") ? checked.ok() || checked.error() != line["panic"].string
                              : !checked.ok())
            diff += "check: verdict differs; ";
        // Lines without recorded warnings are skipped here; where a refused pattern has them, this
        // is the place they are compared.
        if (line.has("warnings") && warnings != numbers(line["warnings"]))
            diff += "check: warnings differ; ";
        if (diff.empty()) continue;
        // Only the first 20 failures are printed in full, but all are counted, so the total below
        // is right even when thousands of lines differ.
        if (++failures <= 20) ADD_FAILURE() << "pattern \"" << pattern << "\": " << diff;
    }
    EXPECT_EQ(failures, 0u) << "of " << lines.size() << " lines";
}

TEST(ReferenceData, WholePathDefinitions) {
    check_file("patterns.jsonl", false);
}

TEST(ReferenceData, PrefixDefinitions) {
    check_file("prefix-patterns.jsonl", true);
}

}  // namespace
}  // namespace tarvo::router
