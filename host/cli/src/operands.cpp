/*
 * Gathers the operands of a command from its arguments and an optional file, refusing text that is
 * not UTF-8. gather_operands checks the arguments first, then reads the file and appends its lines
 * in order.
 */
#include "operands.hpp"

#include "tarvo/expand/source_files.hpp"
#include "tarvo/expand/terminal_text.hpp"
#include "tarvo/expand/utf8.hpp"

namespace tarvo::cli {
namespace {

// "a\r\n\nb" gives `a`, an empty line and `b`. A final line break starts no further line, because
// the loop ends once the text is used up.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

Result<std::vector<std::string>, std::string> gather_operands(
    std::vector<std::string> given, const std::optional<std::string>& from, std::string_view what) {
    for (const auto& operand : given)
        if (!is_utf8(operand))
            return err("the " + std::string(what) + " `" + terminal_safe(operand) +
                       "` is not valid UTF-8");
    if (!from) return given;
    const std::string name = *from == "-" ? "standard input" : "`" + terminal_safe(*from) + "`";
    FileText text = read_file(*from);
    // On failure text.text holds the reason, not content.
    if (!text.ok) return err("couldn't read " + name + ": " + text.text);
    std::size_t number = 0;
    for (auto& line : split_lines(text.text)) {
        // Blank lines are counted and kept as empty operands, so the number matches the line in
        // the file.
        ++number;
        if (!is_utf8(line))
            return err("line " + std::to_string(number) + " of " + name + " is not valid UTF-8");
        given.push_back(std::move(line));
    }
    return given;
}

}  // namespace tarvo::cli
