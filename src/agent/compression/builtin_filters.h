// The filters of the rule files in resources/, and the choice among them by command.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/compression/filter.h"
#include "agent/compression/level.h"

namespace zuvo::compression {

struct RuleSource {
  std::string_view name;
  std::string_view text;
};

// In the order of the files, and by name within each. What cannot be read is left out with a warning.
std::vector<CompiledFilter> load_filters(std::span<const RuleSource> files);

const std::vector<CompiledFilter>& builtin_filters();

struct FilteredOutput {
  std::string text;
  std::string_view filter;  // its name; empty when none matched
};

// Applies the first filter that matches the command.
FilteredOutput apply_rule_filters(std::string_view command, std::string_view output, CompressionLevel level);

}  // namespace zuvo::compression
