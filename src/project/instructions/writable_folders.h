// The folders that the user's new rules and skills are written to, and why writing one can fail.
#pragma once

#include <string>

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

// The folder that holds the "rules" and "skills" of a RuleScope or a SkillScope. Only the user's and a
// trusted project's can be written to. The folder need not exist yet.
template <class Scope>
Result<Path, SkillFileError> writable_folder(const InstructionSources& sources, Scope scope) {
  using Kind = SkillFileError::Kind;
  if (scope == Scope::User) {
    if (!sources.zuvo_home) return fail(Kind::NoHome);
    return *sources.zuvo_home;
  }
  if (scope != Scope::Project) return fail(Kind::ScopeNotWritable);
  if (!sources.project_root) return fail(Kind::NoProject);
  if (!sources.project_trusted) return fail(Kind::ProjectNotTrusted);
  return *sources.project_root / ".zuvo";
}

// Its "skills".
Result<Path, SkillFileError> skills_dir_for_scope(const InstructionSources& sources,
                                                  protocol::SkillScope scope);

}  // namespace zuvo::instructions
