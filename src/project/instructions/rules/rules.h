// Finds the standing instructions of the organization, the user and the project, and decides which of them
// reach the prompt.
#pragma once

#include <string>
#include <vector>

#include "project/instructions/sources.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

inline constexpr size_t max_rule_chars = 4'000;

struct InstructionRule : protocol::RuleListEntry {
  std::string content;  // without front matter, imports expanded, cut to its limit
  bool engine_native;   // the project's AGENTS.md, which Codex reads by itself
};

// Every rule file that can be read, whatever its status: the organization's, the user's, the project's.
std::vector<InstructionRule> rules_load(const InstructionSources& sources);

// The same, as the settings list them.
std::vector<protocol::RuleListEntry> rules_list(const InstructionSources& sources);

// "<label> (<scope>)", as a rule is headed for the model.
std::string rule_title(std::string_view label, protocol::RuleScope scope);

}  // namespace zuvo::instructions
