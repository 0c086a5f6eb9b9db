/*
 * Compiles the part between each pair of bars into a glob, dropping blank parts, so an empty
 * matcher or a lone `|` leaves the empty set that matches every tool.
 */
#include "project/instructions/hooks/hook_matcher.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::instructions {

Result<HookMatcher> hook_matcher_compile(std::string_view matcher) {
  if (text::count_chars(text::trim(matcher)) > max_hook_matcher_chars) {
    return fail("the matcher is longer than {} characters", max_hook_matcher_chars);
  }
  auto parts = text::split(matcher, "|");
  for (auto& part : parts) part = text::trim(part);
  std::erase(parts, "");

  HookMatcher compiled;
  // Settled before anything compiles, so `[|*` is accepted although `[` alone fails.
  if (std::ranges::count(parts, "*") > 0) return compiled;
  for (auto part : parts) {
    compiled.globs.add(TRY(with_prefix(fmt::format("bad matcher `{}`: ", part), Glob::compile(part))));
  }
  return compiled;
}

}  // namespace zuvo::instructions
