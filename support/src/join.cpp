#include "tarvo/support/join.hpp"

namespace tarvo {

std::string join(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (std::string_view p : pieces)
        size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : pieces)
        out.append(p.data(), p.size());
    return out;
}

}  // namespace tarvo
