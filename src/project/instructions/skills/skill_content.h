// Fetches a skill's instructions, or one of its files, without ever leaving the skill's folder.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

struct SkillContent {
  std::string name;
  std::string content;
  std::vector<std::string> files;   // the skill's other files; listed only when no file was asked for
  std::optional<std::string> file;  // as it was asked for
  bool truncated = false;
  protocol::SkillScope scope;
};

struct SkillLoadError {
  enum class Kind { InvalidRequest, Unavailable, UnknownSkill };

  Kind kind;
  std::string message;
};

// The body of the SKILL.md, or the whole of `file`, a path relative to the skill's folder.
Result<SkillContent, SkillLoadError> skill_load_content(
    std::span<const protocol::SkillMeta> skills, std::string_view name,
    const std::optional<std::string>& file = std::nullopt);

}  // namespace zuvo::instructions
