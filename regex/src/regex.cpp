// The public face of the engine: compile with the default limits, query the
// groups, search.
#include "tarvo/regex/regex.hpp"

#include "compiler.hpp"
#include "parser.hpp"
#include "pike_vm.hpp"
#include "program.hpp"

namespace tarvo::regex {

namespace {

constexpr std::uint32_t kNestLimit = 50;
constexpr std::size_t kSizeLimit = 10 * (std::size_t{1} << 20);

}  // namespace

Regex::Regex(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

Result<Regex, std::string> Regex::compile(std::string_view pattern) {
    auto tree = parse(pattern, kNestLimit);
    if (!tree.ok()) return err(std::string(describe(tree.error())));
    auto depth = check_translated_depth(tree.value(), kNestLimit);
    if (!depth.ok()) return err(std::string(describe(depth.error())));
    auto program = regex::compile(tree.value(), kSizeLimit);
    if (!program.ok()) return err(std::string(describe(program.error())));
    program->pattern = std::string(pattern);
    program->anchored_start = starts_anchored(program.value());
    return Regex(std::make_shared<const Program>(std::move(program).value()));
}

const std::string& Regex::as_str() const { return program_->pattern; }

std::size_t Regex::captures_len() const { return program_->group_names.size(); }

const std::vector<std::optional<std::string>>& Regex::group_names() const {
    return program_->group_names;
}

std::vector<std::string> Regex::capture_names() const {
    std::vector<std::string> names;
    for (const auto& name : program_->group_names) {
        if (name) names.push_back(*name);
    }
    return names;
}

std::optional<Captures> Regex::captures(std::string_view haystack) const {
    auto slots = pike_search(*program_, haystack, false);
    if (!slots) return std::nullopt;
    Captures caps(captures_len());
    for (std::size_t i = 0; i < caps.size(); ++i) {
        const std::size_t start = (*slots)[2 * i];
        const std::size_t end = (*slots)[2 * i + 1];
        if (start != kUnset && end != kUnset) caps[i] = Match{start, end};
    }
    return caps;
}

bool Regex::is_match(std::string_view haystack) const {
    return pike_search(*program_, haystack, true).has_value();
}

std::string escape(std::string_view text) {
    static constexpr std::string_view kSpecial = "#$&()*+-.?[\\]^{|}~";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace tarvo::regex
