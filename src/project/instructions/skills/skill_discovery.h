// Finds the skills of the organization, the project, the user and other tools. Of two skills with one name,
// the earlier in that order is used.
#pragma once

#include <vector>

#include "project/instructions/sources.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

// Every folder with a readable SKILL.md, whatever its status.
std::vector<protocol::SkillListEntry> skills_discover(const InstructionSources& sources);

// The skills that a run may use, sorted by name.
std::vector<protocol::SkillMeta> skills_collect(const InstructionSources& sources);

}  // namespace zuvo::instructions
