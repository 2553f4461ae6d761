// What the searches and the router's definitions ask of a compiled
// expression: its text and groups, and copies of it. The compiler bridge
// only checks and escapes, so its build leaves this file out.
#include <string>
#include <utility>
#include <vector>

#include "shared.hpp"
#include "tarvo/regex/regex.hpp"

namespace tarvo::regex {

Regex::Regex(const Regex& other) noexcept : shared_(other.shared_) {
    if (shared_) shared_->holders.fetch_add(1, MemoryOrder::Relaxed);
}
Regex& Regex::operator=(const Regex& other) noexcept {
    Regex copy(other);
    return *this = std::move(copy);
}
Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) release(std::exchange(shared_, std::exchange(other.shared_, nullptr)));
    return *this;
}

const std::string& Regex::as_str() const {
    return shared_->program.pattern;
}

std::size_t Regex::captures_len() const {
    return shared_->program.group_names.size();
}

std::string_view Regex::group_name(std::size_t index) const {
    const Program& prog = shared_->program;
    const ast::GroupName& name = prog.group_names[index];
    return std::string_view(prog.pattern).substr(name.start, name.size);
}

std::vector<std::optional<std::string>> Regex::group_names() const {
    std::vector<std::optional<std::string>> names(captures_len());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = group_name(i);
        if (!name.empty()) names[i].emplace(name);
    }
    return names;
}

std::vector<std::string> Regex::capture_names() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < captures_len(); ++i) {
        const std::string_view name = group_name(i);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    escape(text, out);
    return out;
}

}  // namespace tarvo::regex
