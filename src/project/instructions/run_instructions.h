// Gathers the instructions of a run, and words them for the model. Every engine uses the same wording.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "project/instructions/commands/command_prompt.h"
#include "project/instructions/sources.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

using Instructions = protocol::ResolvedInstructions;

Instructions instructions_load(const InstructionSources& sources);

// Whether the rules that Codex reads by itself are repeated in the prompt.
enum class NativeRules { Include, LeaveOut };

// Each section ends in a blank line, and is empty when there is nothing to say.
std::string rules_prompt_section(const Instructions& instructions, NativeRules native = NativeRules::Include);
std::string skills_prompt_section(std::span<const protocol::SkillMeta> skills);

// What is sent in place of the user's message. The errors are sentences for a run's notes.
Result<std::string> skill_invocation_prompt(std::span<const protocol::SkillMeta> skills,
                                            std::string_view name, std::string_view message);
Result<CommandPrompt> command_invocation_prompt(const InstructionSources& sources, std::string_view name,
                                                std::string_view arguments);

}  // namespace zuvo::instructions
