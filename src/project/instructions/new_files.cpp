/*
 * Creates the first file of a rule or a skill once its name has been checked and a folder for the
 * scope found. Rules, and skills whose folder is already there, are written straight to their
 * place by file_write_new(). A skill without a folder goes through a file change, so that folder
 * and SKILL.md appear together. Both ways turn EEXIST into an AlreadyExists error that names the
 * file.
 */
#include "project/instructions/new_files.h"

#include <cerrno>

#include "base/text.h"
#include "project/instructions/file_changes.h"
#include "project/instructions/names.h"
#include "project/instructions/skills/skill_folder.h"
#include "project/instructions/text_file.h"

namespace zuvo::instructions {
namespace {

using Kind = SkillFileError::Kind;

Result<Path, SkillFileError> file_write_new(const Path& path, std::string_view content) {
  TRY(os::create_folders(path.parent_path()));
  auto written = os::write_new_file(path, content);
  if (written) return path;
  if (written.error().os_code == EEXIST) return fail(SkillFileError(Kind::AlreadyExists, path_text(path)));
  return fail(written.error());
}

std::string skill_template(std::string_view name, std::string_view description) {
  // Collapsing the whitespace keeps the description on the one indented line of the ">-" block; a
  // line break in it could start a new front matter field.
  if (text::is_blank(description)) description = "Describe when Agent should use this skill.";
  return fmt::format(
      "---\nname: {0}\ndescription: >-\n  {1}\n---\n\n"
      "# {0}\n\nDescribe the workflow and knowledge this skill provides.\n",
      name, text::collapse_whitespace(description));
}

std::string rule_template(std::string_view title) {
  return fmt::format("# {}\n\nDescribe the instructions Agent should follow.\n", title);
}

}  // namespace

Result<Path, SkillFileError> skill_file_create(const InstructionSources& sources, protocol::SkillScope scope,
                                               std::string_view name, std::string_view description) {
  name = text::trim(name);
  if (!is_valid_slug(name)) return fail(Kind::InvalidName);
  auto folder = TRY(skills_dir_for_scope(sources, scope)) / name;
  auto file = folder / skill_file_name;
  // An existing folder without a SKILL.md can still take one; if it has one, the write fails with
  // AlreadyExists.
  if (os::is_folder(folder)) return file_write_new(file, skill_template(name, description));
  // A crash between making the folder and writing its SKILL.md would leave a name that no skill can take.
  auto change = TRY(user_file_change(sources));
  auto staged = TRY(change.add_folder(folder, os::Placement::New));
  TRY(os::write_file(staged / skill_file_name, skill_template(name, description)));
  auto committed = change.commit();
  if (committed) return file;
  // Reached when something took the folder's name after the is_folder() test above.
  if (committed.error().os_code == EEXIST) return fail(SkillFileError(Kind::AlreadyExists, path_text(file)));
  return fail(committed.error());
}

Result<Path, SkillFileError> rule_file_create(const InstructionSources& sources, protocol::RuleScope scope,
                                              std::string_view name) {
  name = text::trim(name);
  // Tested before the slug rule, which refuses the capitals of "Agents" and would let "agents"
  // through as rules/agents.md.
  bool is_agents_file = text::equal_ignoring_ascii_case(name, "agents");
  if (!is_agents_file && !is_valid_slug(name)) return fail(Kind::InvalidName);
  auto folder = TRY(writable_folder(sources, scope));
  if (!is_agents_file)
    return file_write_new(folder / "rules" / fmt::format("{}.md", name), rule_template(name));

  // A project's AGENTS.md lies in its root, not in the writable folder, so project_root must hold
  // a value here.
  auto top = scope == protocol::RuleScope::Project ? *sources.project_root : folder;
  return file_write_new(top / "AGENTS.md", rule_template("AGENTS"));
}

}  // namespace zuvo::instructions
