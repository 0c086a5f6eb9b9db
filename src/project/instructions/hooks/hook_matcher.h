// The tools that a hook applies to, written as globs between bars: "Bash|mcp_*".
#pragma once

#include <string_view>

#include "base/glob.h"

namespace zuvo::instructions {

inline constexpr size_t max_hook_matcher_chars = 200;

struct HookMatcher {
  GlobSet globs;  // none stands for every tool

  bool matches(std::string_view tool_name) const { return globs.empty() || globs.matches(tool_name); }
};

Result<HookMatcher> hook_matcher_compile(std::string_view matcher);

}  // namespace zuvo::instructions
