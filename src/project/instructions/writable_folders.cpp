#include "project/instructions/writable_folders.h"

#include <utility>

namespace zuvo::instructions {

std::string SkillFileError::message() const {
  switch (kind) {
    case Kind::InvalidName:
      return "A skill name uses lowercase letters, digits, `-` and `_`, and starts with a letter or digit.";
    case Kind::ScopeNotWritable:
      return "Choose user or project.";
    case Kind::NoProject:
      return "Open a project first.";
    case Kind::ProjectNotTrusted:
      return "Trust this project before adding files to it.";
    case Kind::NoHome:
      return "The home folder could not be found.";
    case Kind::AlreadyExists:
      return detail + " already exists.";
    case Kind::WriteFailed:
      return "Could not write the file: " + detail;
  }
  std::unreachable();
}

Result<Path, SkillFileError> skills_dir_for_scope(const InstructionSources& sources,
                                                  protocol::SkillScope scope) {
  return TRY(writable_folder(sources, scope)) / "skills";
}

}  // namespace zuvo::instructions
