// What a search of a program may know before it starts: whether every match
// begins at the start of the haystack, and the literal text it begins with.
#include <string>

#include "pike_vm.hpp"
#include "utf8.hpp"

namespace tarvo::regex {

bool starts_anchored(const Program& prog) {
    // Most programs begin with one path up to their first test or character;
    // only a branch before either needs the walk over every path.
    for (InstId pc = prog.start;;) {
        const Inst& inst = prog.insts[pc];
        if (inst.op == Op::Save || (inst.op == Op::Assert && inst.look != Look::StartText)) {
            pc = inst.out;
        } else if (inst.op == Op::Assert) {
            return true;
        } else if (inst.op == Op::Split) {
            break;
        } else {
            return false;
        }
    }
    PlainVec<std::uint8_t> seen(prog.insts.size(), 0);
    PlainVec<InstId> stack;
    stack.push_back(prog.start);
    while (!stack.empty()) {
        const InstId pc = stack.back();
        stack.pop_back();
        if (seen[pc] != 0) continue;
        seen[pc] = 1;
        const Inst& inst = prog.insts[pc];
        switch (inst.op) {
            case Op::Split:
                stack.push_back(inst.out);
                stack.push_back(inst.out1);
                break;
            case Op::Save:
                stack.push_back(inst.out);
                break;
            case Op::Assert:
                if (inst.look != Look::StartText) stack.push_back(inst.out);
                break;
            case Op::Char:
            case Op::Class:
            case Op::Match:
                return false;
        }
    }
    return true;
}

std::string literal_prefix(const Program& prog) {
    std::string prefix;
    InstId pc = prog.start;
    while (true) {
        const Inst& inst = prog.insts[pc];
        if (inst.op == Op::Save || (inst.op == Op::Assert && inst.look == Look::StartText)) {
            pc = inst.out;
        } else if (inst.op == Op::Char) {
            char encoded[4];
            prefix.append(encoded, utf8::encode(static_cast<char32_t>(inst.arg), encoded));
            pc = inst.out;
        } else {
            return prefix;
        }
    }
}

}  // namespace tarvo::regex
