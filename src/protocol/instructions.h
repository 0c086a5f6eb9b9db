// Rules, skills and slash commands: as a run is given them, and as the settings list them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/record.h"

namespace zuvo::protocol {

enum class RuleScope { User, Project, Org };
// A rule's scope and a skill's scope are separate types although they share words: "imported"
// exists for skills alone.
JSON_ENUM(RuleScope, {User, "user"}, {Project, "project"}, {Org, "org"});

enum class SkillScope { User, Project, Imported, Org };
JSON_ENUM(SkillScope, {User, "user"}, {Project, "project"}, {Imported, "imported"}, {Org, "org"});

enum class CommandScope { Project, User };
// Commands have no "org" scope, so a skill's scope can't be carried over to a command unchecked.
JSON_ENUM(CommandScope, {Project, "project"}, {User, "user"});

// The text goes along with the rule, so a run needs no path to it; truncated tells that the text
// is not the whole rule.
struct RuleText {
  std::string id;
  RuleScope scope = RuleScope::User;
  std::string label;
  std::string text;
  bool truncated = false;
  bool codex_native = false;  // Codex reads this rule's file by itself
  JSON_RECORD(RuleText);
};

// A rule that applies only to the files that match one of its patterns.
struct ScopedRuleText {
  std::string id;
  RuleScope scope = RuleScope::User;
  std::string label;
  // A file needs to match just one of these for the rule to apply.
  std::vector<std::string> globs;
  std::string text;
  JSON_RECORD(ScopedRuleText);
};

// Holds a description and a directory but not the skill's own text.
struct SkillMeta {
  std::string name;
  std::string description;
  SkillScope scope = SkillScope::User;
  std::string dir;
  std::vector<std::string> allowed_tools;
  JSON_RECORD(SkillMeta);
};

// Scoped rules are kept apart from the plain ones, because they apply only once a matching file is
// involved.
struct ResolvedInstructions {
  std::vector<RuleText> rules;
  std::vector<std::string> notices;
  std::vector<SkillMeta> skills;
  std::vector<ScopedRuleText> scoped_rules;
  JSON_RECORD(ResolvedInstructions);
};

struct InvokedCommand {
  std::string name;  // without the leading "/"
  // One string, not split into words; empty when nothing was given.
  std::string args;
  JSON_RECORD(InvokedCommand);
};

enum class RuleStatus { Loaded, Disabled, Untrusted, Duplicate, Scoped, Empty, OverBudget };
// States of several words take underscores in JSON, as in "over_budget".
JSON_ENUM(RuleStatus, {Loaded, "loaded"}, {Disabled, "disabled"}, {Untrusted, "untrusted"},
          {Duplicate, "duplicate"}, {Scoped, "scoped"}, {Empty, "empty"}, {OverBudget, "over_budget"});

// Of a skill or a slash command.
enum class SkillStatus { Loaded, Disabled, Untrusted, Shadowed, Invalid, OverLimit };
// Skills and commands share these states, so a change here reaches both lists. Going over is
// "over_limit" here but "over_budget" for a rule.
JSON_ENUM(SkillStatus, {Loaded, "loaded"}, {Disabled, "disabled"}, {Untrusted, "untrusted"},
          {Shadowed, "shadowed"}, {Invalid, "invalid"}, {OverLimit, "over_limit"});

// Describes a rule without its text. The status tells why a rule is listed yet not loaded, so an
// entry's presence alone doesn't mean that it is in effect.
struct RuleListEntry {
  std::string id;
  RuleScope scope = RuleScope::User;
  std::string label;
  std::string path;
  std::uint64_t bytes = 0;
  // An estimate, fit for display and rough budgeting but not for exact sums.
  std::uint64_t approx_tokens = 0;
  bool truncated = false;
  RuleStatus status = RuleStatus::Loaded;
  std::vector<std::string> globs;
  JSON_RECORD(RuleListEntry);
};

struct SkillListEntry {
  std::string id;
  std::string name;
  std::string description;
  SkillScope scope = SkillScope::User;
  // Starts as loaded, so code that lists a disabled or invalid skill must set it.
  SkillStatus status = SkillStatus::Loaded;
  std::string path;
  std::uint64_t approx_tokens = 0;
  std::uint64_t file_count = 0;
  std::vector<std::string> allowed_tools;
  std::string source;
  JSON_RECORD(SkillListEntry);
};

struct CommandListEntry {
  std::string id;
  std::string name;
  std::string description;
  std::string argument_hint;
  // The default is the project here, while rules and skills default to the user.
  CommandScope scope = CommandScope::Project;
  SkillStatus status = SkillStatus::Loaded;
  std::string path;
  std::uint64_t bytes = 0;
  std::uint64_t approx_tokens = 0;
  std::vector<std::string> allowed_tools;
  std::string source;
  JSON_RECORD(CommandListEntry);
};

}  // namespace zuvo::protocol
