// One filter of a rule file, ready to run. It never changes, so threads may share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/compression/rule_file.h"
#include "base/regex.h"

namespace zuvo::compression {

struct CompiledReplace {
  Regex pattern;
  std::string replacement;
};

struct CompiledMatchOutput {
  Regex pattern;
  std::string message;
  std::optional<Regex> unless;
};

struct CompiledFilter {
  std::string name;
  Regex match_command;
  FilterDef definition;  // for the settings that need no compiling
  std::vector<CompiledReplace> replace;
  std::vector<CompiledMatchOutput> match_output;
  std::optional<RegexSet> strip_lines;
  std::optional<RegexSet> keep_lines;
};

Result<CompiledFilter> compile_filter(std::string name, const FilterDef& definition);
std::string apply_filter(const CompiledFilter& filter, std::string_view output);

// At most `limit` characters, the closing "..." among them.
std::string truncate_line(std::string_view line, std::uint64_t limit);

// Removes control sequences and operating-system commands, in one pass.
std::string remove_ansi_escapes(std::string_view text);

}  // namespace zuvo::compression
