// Starts a new rule or skill from a template. Nothing that exists is ever overwritten.
#pragma once

#include <string>
#include <string_view>

#include "project/instructions/writable_folders.h"

namespace zuvo::instructions {

// Gives the path of the new SKILL.md.
Result<Path, SkillFileError> skill_file_create(const InstructionSources& sources, protocol::SkillScope scope,
                                               std::string_view name, std::string_view description);

// The name "agents", in any letter case, means the scope's AGENTS.md.
Result<Path, SkillFileError> rule_file_create(const InstructionSources& sources, protocol::RuleScope scope,
                                              std::string_view name);

}  // namespace zuvo::instructions
