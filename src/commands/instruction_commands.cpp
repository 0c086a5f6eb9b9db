// Skills, slash commands and rules, as the settings list and edit them.
#include "base/utf8.h"
#include "commands/areas.h"
#include "host/host.h"
#include "project/instructions/new_files.h"
#include "project/instructions/organization/org_store.h"
#include "project/instructions/rules/rules.h"
#include "project/instructions/run_instructions.h"
#include "project/instructions/skills/skill_discovery.h"

namespace zuvo::commands {
namespace {

using host::to_host_result;
using Root = std::optional<std::string>;
using Ids = std::vector<std::string>;

// Gathers the sources anew for each call. The disabled ids and the import flag come from the page
// every time and are not remembered here, so calls that should agree must send the same values.
// The defaults serve the commands that work on one file or create one, and have no such arguments.
instructions::InstructionSources sources(const Call& call, const Root& root, const Ids& disabled = {},
                                         bool import_external = false) {
  return call.host.instructions.sources(root, disabled, import_external);
}

std::vector<protocol::SkillListEntry> skills_list(const Call& call, const Root& root, const Ids& disabled,
                                                  bool import_external) {
  // The only list of the three that takes the import flag.
  return instructions::skills_discover(sources(call, root, disabled, import_external));
}

std::vector<protocol::CommandListEntry> commands_list(const Call& call, const Root& root,
                                                      const Ids& disabled) {
  // The command has no argument for external files, so the flag stays false; the same holds for
  // the rules.
  return instructions::commands_load(sources(call, root, disabled));
}

std::vector<protocol::RuleListEntry> rules_list(const Call& call, const Root& root, const Ids& disabled) {
  return instructions::rules_list(sources(call, root, disabled));
}

Outcome<std::string> command_file_read(const Call& call, const std::string& path, const Root& root) {
  // The instruction functions have an error type of their own, and `to_host_result` turns it into
  // one that a command can answer with.
  return to_host_result(instructions::slash_command_read(sources(call, root), path));
}

Outcome<std::string> skill_create(const Call& call, const std::string& scope, const std::string& name,
                                  const std::string& description, const Root& root) {
  auto created =
      instructions::skill_file_create(sources(call, root), host::skill_scope(scope), name, description);
  // TRY leaves with the error if nothing was created, so a path is only answered for a file that
  // was made.
  return utf8::lossy(TRY(to_host_result(created)).native());
}

Outcome<std::string> skill_save_text(const Call& call, const std::string& scope, const std::string& text,
                                     const Root& root) {
  // Only the text and the scope are passed, without a name, so the path in the answer is how the
  // caller learns where the skill was put.
  auto saved = instructions::skill_save_from_text(sources(call, root), host::skill_scope(scope), text);
  return utf8::lossy(TRY(to_host_result(saved)).path.native());
}

Outcome<std::string> skill_import(const Call& call, const std::string& scope, const std::string& source,
                                  const Root& root) {
  auto imported = instructions::skill_import_file(sources(call, root), host::skill_scope(scope), source);
  // The result is a record here, as it is for a saved text, and the page is given only its path;
  // creating a skill yields the path directly.
  return utf8::lossy(TRY(to_host_result(imported)).path.native());
}

Outcome<std::string> rules_create(const Call& call, const std::string& scope, const std::string& name,
                                  const Root& root) {
  auto created = instructions::rule_file_create(sources(call, root), host::rule_scope(scope), name);
  return utf8::lossy(TRY(to_host_result(created)).native());
}

Outcome<std::string> skill_invoke_prompt(const Call& call, const std::string& name, const std::string& prompt,
                                         const Root& root, const Ids& disabled, bool import_external) {
  // Collected with the same four inputs as the list of skills, so a page that sends the values it
  // listed with has the name looked up among the same sources.
  auto skills = instructions::skills_collect(sources(call, root, disabled, import_external));
  // Nothing is run here: the answer is the text of a prompt, which the caller has to send itself.
  return instructions::skill_invocation_prompt(skills, name, prompt);
}

Outcome<std::string> file_read(const Call& call, const std::string& path, const Root& root,
                               bool import_external) {
  // The empty braces mean that no ids are disabled, so a file that belongs to a switched-off entry
  // is not left out on that account. The import flag matters, though: a page that listed external
  // files should send it here too, and likewise when it writes or deletes.
  return to_host_result(instructions::instructions_file_read(sources(call, root, {}, import_external), path));
}

Outcome<> file_write(const Call& call, const std::string& path, const std::string& content, const Root& root,
                     bool import_external) {
  return to_host_result(
      instructions::instructions_file_write(sources(call, root, {}, import_external), path, content));
}

Outcome<> file_delete(const Call& call, const std::string& path, const Root& root, bool import_external) {
  return to_host_result(
      instructions::instructions_file_delete(sources(call, root, {}, import_external), path));
}

Outcome<> org_set(const Call& call, const protocol::OrgPayload& payload) {
  // The organization's instructions depend only on a folder from the host's options, not on a
  // workspace root, so these three commands work the same whichever project is open.
  return instructions::org_instructions_store(call.host.options.org_folder(), payload);
}

protocol::OrgInstructionsInfo org_info(const Call& call) {
  return instructions::org_instructions_info(call.host.options.org_folder());
}

Outcome<> org_clear(const Call& call) {
  return instructions::org_instructions_clear(call.host.options.org_folder());
}

}  // namespace

// The rows run on threads of their own, so a list asked for before a create, save or delete has
// answered may still show the old state.
void add_instruction_commands(CommandTable& table) {
  table.add("command_file_read", {"path", "workspaceRoot"}, command_file_read);
  table.add("commands_list", {"workspaceRoot", "disabled"}, commands_list);
  // The three file functions have shorter names than their commands, so look for them here when
  // tracing a call from the page.
  table.add("instructions_file_delete", {"path", "workspaceRoot", "importExternal"}, file_delete);
  table.add("instructions_file_read", {"path", "workspaceRoot", "importExternal"}, file_read);
  table.add("instructions_file_write", {"path", "content", "workspaceRoot", "importExternal"}, file_write);
  table.add("org_instructions_clear", {}, org_clear);
  table.add("org_instructions_info", {}, org_info);
  table.add("org_instructions_set", {"payload"}, org_set);
  table.add("rules_create", {"scope", "name", "workspaceRoot"}, rules_create);
  table.add("rules_list", {"workspaceRoot", "disabled"}, rules_list);
  table.add("skill_create", {"scope", "name", "description", "workspaceRoot"}, skill_create);
  table.add("skill_import", {"scope", "source", "workspaceRoot"}, skill_import);
  table.add("skill_invoke_prompt", {"name", "prompt", "workspaceRoot", "disabled", "importExternal"},
            skill_invoke_prompt);
  table.add("skill_save_text", {"scope", "text", "workspaceRoot"}, skill_save_text);
  table.add("skills_list", {"workspaceRoot", "disabled", "importExternal"}, skills_list);
}

}  // namespace zuvo::commands
