// The rules that govern one file. They are attached to the result of a tool that read or changed it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/path.h"
#include "protocol/instructions.h"

namespace zuvo::instructions {

struct MatchedRule {
  std::string id;  // the same for the same rule throughout a run
  std::string title;
  std::string content;

  bool operator==(const MatchedRule&) const = default;
};

// The scoped rules whose patterns match `file`; then, in a trusted project, the AGENTS.md and CLAUDE.md of
// each folder on the way to it. None for a path that leaves the project.
std::vector<MatchedRule> rules_matching_path(std::span<const protocol::ScopedRuleText> scoped_rules,
                                             const Path& project_root, bool project_trusted,
                                             const Path& file);

// The text of the result's `path_rules` field. `file` is the path as the tool call named it.
std::string path_rules_render(std::string_view file, std::span<const MatchedRule> rules);

}  // namespace zuvo::instructions
