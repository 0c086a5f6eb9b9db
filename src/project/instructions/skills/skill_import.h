// Adds a skill that was written elsewhere. A failed or interrupted import leaves nothing behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "project/instructions/writable_folders.h"

namespace zuvo::instructions {

struct ImportedSkill {
  std::string name;
  Path path;     // of the SKILL.md
  size_t files;  // copied along with it
};

struct SkillImportError {
  explicit SkillImportError(std::string message) : message(std::move(message)) {}
  SkillImportError(const SkillFileError& error) : message(error.message()), file_error(error.kind) {}

  std::string message;
  std::optional<SkillFileError::Kind> file_error;  // set when the skill was fine but could not be written
};

// When the file is named SKILL.md, the other files of its folder come along.
Result<ImportedSkill, SkillImportError> skill_import_file(const InstructionSources& sources,
                                                          protocol::SkillScope scope, const Path& source);

Result<ImportedSkill, SkillImportError> skill_save_from_text(const InstructionSources& sources,
                                                             protocol::SkillScope scope,
                                                             std::string_view content);

}  // namespace zuvo::instructions
