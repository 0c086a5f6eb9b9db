// Lets the settings open, save and delete rules and skills, and nothing else on the disk: a path is taken
// only when it leads to a file that the loaders list at that moment.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "project/instructions/sources.h"

namespace zuvo::instructions {

struct InstructionFileError {
  enum class Kind { NotEditable, SetByOrganization, UntrustedProject, TooLarge, Io };

  InstructionFileError(Kind kind) : kind(kind) {}
  InstructionFileError(Error error) : kind(Kind::Io), detail(std::move(error.message)) {}

  std::string message() const;

  Kind kind;
  std::string detail;
};

Result<std::string, InstructionFileError> instructions_file_read(const InstructionSources& sources,
                                                                 const Path& path);

// Writes through a link, and leaves the old text in place when it fails.
Result<void, InstructionFileError> instructions_file_write(const InstructionSources& sources,
                                                           const Path& path, std::string_view content);

// For a SKILL.md, deletes the whole skill. Of a link, only the link goes.
Result<void, InstructionFileError> instructions_file_delete(const InstructionSources& sources,
                                                            const Path& path);

}  // namespace zuvo::instructions
