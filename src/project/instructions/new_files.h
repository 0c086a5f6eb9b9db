// Starts a new rule or skill from a template. Nothing that exists is ever overwritten.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "project/instructions/sources.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

struct SkillFileError {
  enum class Kind {
    InvalidName,
    ScopeNotWritable,
    NoProject,
    ProjectNotTrusted,
    NoHome,
    AlreadyExists,
    WriteFailed
  };

  SkillFileError(Kind kind, std::string detail = {}) : kind(kind), detail(std::move(detail)) {}
  SkillFileError(Error error) : kind(Kind::WriteFailed), detail(std::move(error.message)) {}

  std::string message() const;

  Kind kind;
  std::string detail;  // the path that exists, or the system's message
};

// Only the user's and a trusted project's can be written to. The folder need not exist yet.
Result<Path, SkillFileError> skills_dir_for_scope(const InstructionSources& sources,
                                                  protocol::SkillScope scope);

// Gives the path of the new SKILL.md.
Result<Path, SkillFileError> skill_file_create(const InstructionSources& sources, protocol::SkillScope scope,
                                               std::string_view name, std::string_view description);

// The name "agents", in any letter case, means the scope's AGENTS.md.
Result<Path, SkillFileError> rule_file_create(const InstructionSources& sources, protocol::RuleScope scope,
                                              std::string_view name);

}  // namespace zuvo::instructions
