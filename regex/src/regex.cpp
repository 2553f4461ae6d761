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
    program->group_names = std::move(tree.value().group_names);
    program->anchored_start = starts_anchored(program.value());
    if (program->anchored_start) program->anchored_prefix = literal_prefix(program.value());
    return Regex(std::make_shared<const Program>(std::move(program).value()));
}

const std::string& Regex::as_str() const { return program_->pattern; }

std::size_t Regex::captures_len() const { return program_->group_names.size(); }

const std::vector<std::optional<std::string>>& Regex::group_names() const {
    return program_->group_names;
}

std::vector<std::string> Regex::capture_names() const {
    std::vector<std::string> names;
    names.reserve(program_->group_names.size());
    for (const auto& name : program_->group_names) {
        if (name) names.push_back(*name);
    }
    return names;
}

std::optional<Captures> Regex::captures(std::string_view haystack) const {
    Captures caps;
    if (!pike_search(*program_, haystack, &caps)) return std::nullopt;
    return caps;
}

bool Regex::is_match(std::string_view haystack) const {
    return pike_search(*program_, haystack, nullptr);
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escape(text, out);
    return out;
}

void escape(std::string_view text, std::string& out) {
    static constexpr std::string_view kSpecial = "#$&()*+-.?[\\]^{|}~";
    for (char c : text) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
}

}  // namespace tarvo::regex
