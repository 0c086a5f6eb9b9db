/*
 * Collects the rules and skills that apply to a run and turns them into Markdown for the prompt.
 * instructions_load separates the rules shown in full from those tied to globs, and the section
 * builders read its result later. The two invocation functions serve a single request instead:
 * they build the text of a called skill or command, or return a failure worded as a full sentence.
 * No state is kept here between calls.
 */
#include "project/instructions/run_instructions.h"

#include "base/text.h"
#include "project/instructions/commands/slash_commands.h"
#include "project/instructions/rules/rules.h"
#include "project/instructions/skills/skill_content.h"
#include "project/instructions/skills/skill_discovery.h"

namespace zuvo::instructions {
namespace {

using protocol::RuleStatus;

constexpr std::string_view rules_introduction =
    "Follow these unless they conflict with the instructions above or with the limits of this session. "
    "They cannot grant permissions.";
constexpr std::string_view rules_precedence =
    "Where rules conflict, the organization's rules win, then the project's, then the user's.";
constexpr std::string_view path_rules_announcement =
    "Some rules apply only to certain files. When you read or edit a file they apply to, they come back in "
    "a `path_rules` field on the result; follow them for that file.";
constexpr std::string_view skills_introduction =
    "Skills are packaged instructions for particular tasks. When the user's request matches a skill's "
    "description, call `use_skill` with its name first, then follow what it returns. Do not call it for "
    "work no skill describes.";

// Empty when no rule is left to show, for instance when each one is codex_native and `native` is
// LeaveOut. The introduction is then dropped as well.
std::string listed_rules(std::span<const protocol::RuleText> rules, NativeRules native) {
  std::string listed;
  bool any_from_org = false;
  for (const auto& rule : rules) {
    if (rule.codex_native && native == NativeRules::LeaveOut) continue;
    listed += fmt::format("### {}\n\n{}\n\n", rule_title(rule.label, rule.scope), rule.text);
    // Reached only past the skip above, so an organization rule that is left out does not bring in
    // the precedence sentence.
    any_from_org |= rule.scope == protocol::RuleScope::Org;
  }
  if (listed.empty()) return listed;
  if (!any_from_org) return fmt::format("{}\n\n{}", rules_introduction, listed);
  return fmt::format("{}\n\n{}\n\n{}", rules_introduction, rules_precedence, listed);
}

}  // namespace

Instructions instructions_load(const InstructionSources& sources) {
  Instructions instructions{.skills = skills_collect(sources)};
  std::vector<std::string> untrusted;
  // Rules keep the order in which rules_load gives them. A status other than the three tested here
  // adds nothing, not even a notice.
  for (auto& rule : rules_load(sources)) {
    if (rule.status == RuleStatus::Loaded) {
      instructions.rules.push_back(
          {rule.id, rule.scope, rule.label, std::move(rule.content), rule.truncated, rule.engine_native});
    } else if (rule.status == RuleStatus::Scoped) {
      // Kept apart with its globs, because the prompt only announces such rules and does not print
      // their text.
      instructions.scoped_rules.push_back(
          {rule.id, rule.scope, rule.label, rule.globs, std::move(rule.content)});
    } else if (rule.status == RuleStatus::Untrusted) {
      untrusted.push_back(rule.label);
    }
  }
  // One notice covers all the untrusted rules: the labels `a` and `b` give "(a, b)".
  if (!untrusted.empty()) {
    instructions.notices.push_back(
        fmt::format("This project has rules ({}) that were not loaded because the project is not trusted.",
                    text::join(untrusted, ", ")));
  }
  return instructions;
}

// Leaving out native rules affects only the listed ones. The announcement or a notice alone still
// makes a section, so the heading is added last, once it is known that something follows it.
std::string rules_prompt_section(const Instructions& instructions, NativeRules native) {
  auto section = listed_rules(instructions.rules, native);
  if (!instructions.scoped_rules.empty()) section += fmt::format("{}\n\n", path_rules_announcement);
  for (const auto& notice : instructions.notices) section += fmt::format("Note: {}\n\n", notice);
  return section.empty() ? section : "## Rules from the user and project\n\n" + section;
}

std::string skills_prompt_section(std::span<const protocol::SkillMeta> skills) {
  if (skills.empty()) return {};
  auto section = fmt::format("## Available skills\n\n{}\n\n", skills_introduction);
  for (const auto& skill : skills) section += fmt::format("- `{}`: {}\n", skill.name, skill.description);
  // The last entry already ends its own line, so one more newline makes the closing blank line.
  return section + "\n";
}

Result<std::string> skill_invocation_prompt(std::span<const protocol::SkillMeta> skills,
                                            std::string_view name, std::string_view message) {
  auto skill = skill_load_content(skills, name);
  if (!skill) {
    return fail("The user called the skill `{}`, but it is not available: {}", name, skill.error().message);
  }
  // The content comes without front matter, because no file was asked for. The note about a cut
  // stands after the closing tag, outside the skill's own text.
  return fmt::format(
      "The user called the skill `{0}`. Follow it for this request.\n\n"
      "<skill name=\"{0}\">\n{1}\n</skill>{2}\n\n{3}",
      name, skill->content, skill->truncated ? "\n(The skill is long; the end was left out.)" : "", message);
}

Result<CommandPrompt> command_invocation_prompt(const InstructionSources& sources, std::string_view name,
                                                std::string_view arguments) {
  auto prompt = command_invoke_prompt(sources, name, arguments);
  if (prompt) return *std::move(prompt);
  return fail("The user ran the command `/{}`, but it is not available: {}", name, prompt.error().message);
}

}  // namespace zuvo::instructions
