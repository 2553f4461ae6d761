// A whole-process driver of the engine and the pattern parser, for timing
// them side by side with other engines' drivers on the same inputs:
//
//   tarvo_engine_driver compile FILE ROUNDS         compile every expression of FILE
//   tarvo_engine_driver resource FILE ROUNDS        build a ResourceDef for every pattern of FILE
//   tarvo_engine_driver match TABLE ROUNDS PATHS    route every path to the first pattern of
//                                                   TABLE that matches it, with its parameters
//
// Files hold items separated by NUL bytes. The last line, "ok=N bad=M" (after
// "groups=G" for match: the capture groups of every matching expression),
// lets a script check that two drivers did the same work.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tarvo/regex/regex.hpp"
#include "tarvo/router/resource.hpp"
#include "tarvo/support/panic.hpp"

namespace {

std::vector<std::string> read_items(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        items.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return items;
}

long rounds_of(const char* text) {
    char* end = nullptr;
    const long rounds = std::strtol(text, &end, 10);
    if (*end != '\0' || rounds < 0) {
        std::fprintf(stderr, "ROUNDS must be a count, got %s\n", text);
        std::exit(2);
    }
    return rounds;
}

int compile(const std::vector<std::string>& expressions, long rounds) {
    long ok = 0;
    long bad = 0;
    for (long r = 0; r < rounds; ++r) {
        for (const auto& e : expressions) {
            if (tarvo::regex::Regex::compile(e)) {
                ++ok;
            } else {
                ++bad;
            }
        }
    }
    std::printf("ok=%ld bad=%ld\n", ok, bad);
    return 0;
}

int resource(const std::vector<std::string>& patterns, long rounds) {
    long ok = 0;
    long bad = 0;
    for (long r = 0; r < rounds; ++r) {
        for (const auto& p : patterns) {
            try {
                (void)tarvo::router::ResourceDef::make(p);
                ++ok;
            } catch (const tarvo::Panic&) {
                ++bad;
            }
        }
    }
    std::printf("ok=%ld bad=%ld\n", ok, bad);
    return 0;
}

std::size_t groups_of(const tarvo::router::ResourceDef& def) {
    const auto* dynamic = std::get_if<tarvo::router::PatternType::Dynamic>(&def.pattern_type.value);
    return dynamic ? dynamic->regex.captures_len() : 0;
}

int match(const std::vector<std::string>& table, long rounds,
          const std::vector<std::string>& paths) {
    std::vector<tarvo::router::ResourceDef> routes;
    for (const auto& pattern : table)
        routes.push_back(tarvo::router::ResourceDef::make(pattern));
    long ok = 0;
    long bad = 0;
    std::size_t groups = 0;
    std::size_t params = 0;
    for (long r = 0; r < rounds; ++r) {
        for (const auto& path : paths) {
            bool found = false;
            for (const auto& route : routes) {
                if (auto hit = route.match_path(path)) {
                    groups += groups_of(route);
                    params += hit->size();
                    found = true;
                    break;
                }
            }
            if (found) {
                ++ok;
            } else {
                ++bad;
            }
        }
    }
    if (params > groups) std::fprintf(stderr, "more parameters than groups\n");
    std::printf("groups=%zu ok=%ld bad=%ld\n", groups, ok, bad);
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: tarvo_engine_driver compile FILE ROUNDS\n"
                 "       tarvo_engine_driver resource FILE ROUNDS\n"
                 "       tarvo_engine_driver match TABLE ROUNDS PATHS\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return usage();
    const std::string_view mode = argv[1];
    const auto items = read_items(argv[2]);
    const long rounds = rounds_of(argv[3]);
    if (mode == "compile" && argc == 4) return compile(items, rounds);
    if (mode == "resource" && argc == 4) return resource(items, rounds);
    if (mode == "match" && argc == 5) return match(items, rounds, read_items(argv[4]));
    return usage();
}
