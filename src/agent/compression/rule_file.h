// A TOML document of named filters for the output of commands. Its patterns are only texts at this stage.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zuvo::compression {

struct ReplaceRule {
  std::string pattern;
  std::string replacement;
};

struct MatchOutputRule {
  std::string pattern;
  std::string message;
  std::optional<std::string> unless;
};

struct FilterDef {
  std::optional<std::string> description;
  std::string match_command;
  bool strip_ansi = false;
  std::vector<ReplaceRule> replace;
  std::vector<MatchOutputRule> match_output;
  std::vector<std::string> strip_lines_matching;
  std::vector<std::string> keep_lines_matching;
  std::optional<std::uint64_t> truncate_lines_at;
  std::optional<std::uint64_t> head_lines;
  std::optional<std::uint64_t> tail_lines;
  std::optional<std::uint64_t> max_lines;
  std::optional<std::string> on_empty;
};

struct RuleFile {
  std::uint32_t schema_version = 0;
  std::map<std::string, FilterDef> filters;
};

// `source` names the file in errors. One bad value refuses the whole file.
Result<RuleFile> parse_rule_file(std::string_view text, std::string_view source);

}  // namespace zuvo::compression
