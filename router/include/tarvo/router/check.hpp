// Whether a route path pattern would make a resource definition, with the
// warnings construction would log, without building the definition: what
// the route macros ask of the routing package. Apart from resource.hpp so
// that its callers compile neither the definitions nor their variants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tarvo/support/result.hpp"

namespace tarvo::router {

// The most dynamic segments one pattern may have.
inline constexpr std::size_t kMaxDynamicSegments = 16;

// The two warnings that construction logs, both at warning level under this
// target; construction goes on after either.
inline constexpr std::string_view kLogTarget = "tarvo_router::resource";
inline constexpr std::string_view kPrefixTailWarning =
    "Prefix resources should not have tail segments. Use `ResourceDef::new` constructor. "
    "This may become a panic in the future.";
inline constexpr std::string_view kUnnamedTailWarning =
    "Tail segments must have names. Consider `.../{tail}*`. This may become a panic in the "
    "future.";

enum class ResourceWarning : std::uint8_t { PrefixTail = 1, UnnamedTail = 2 };

// The text construction logs for the warning.
std::string_view warning_message(ResourceWarning warning);

// The warnings that one pattern earns, in the order construction logs them:
// each kind at most once.
class PatternWarnings {
  public:
    void add(ResourceWarning warning) { list_[size_++] = warning; }
    const ResourceWarning* begin() const { return list_; }
    const ResourceWarning* end() const { return list_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    ResourceWarning list_[2] = {};
    std::uint8_t size_ = 0;
};

// Whether constructing a definition of the single pattern would succeed,
// with the message it would panic with otherwise; the warnings it would log
// are added to `warnings` in the same order, also those met before a
// refusal. A pattern whose expression the engine is known to accept is not
// compiled.
Result<Unit, std::string> check_pattern(std::string_view pattern, bool is_prefix,
                                        PatternWarnings& warnings);

}  // namespace tarvo::router
