#include "agent/tools/conversation/use_skill.h"

#include "agent/tools/arguments.h"
#include "project/instructions/skills/skill_content.h"

namespace zuvo::tools {

ToolResult use_skill(const ToolCall& call, std::span<const protocol::SkillMeta> skills) {
  auto name = trimmed_text(call.arguments["name"]);
  if (name.empty()) return invalid("name must be a skill name");
  auto file = trimmed_text(call.arguments["file"]).empty() ? std::nullopt : call.arguments["file"].string();

  auto skill = instructions::skill_load_content(skills, name, file);
  if (!skill) {
    auto [kind, message] = skill.error();
    return kind == instructions::SkillLoadError::Kind::Unavailable ? failed(message) : invalid(message);
  }
  std::string_view scope =
      skill->scope == protocol::SkillScope::Org ? "organization" : json::name_of(skill->scope);
  return json::object({{"content", skill->content},
                       {"file", skill->file},
                       {"files", skill->files},
                       {"name", skill->name},
                       {"scope", scope},
                       {"truncated", skill->truncated}});
}

}  // namespace zuvo::tools
