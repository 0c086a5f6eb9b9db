/*
 * Turns a workspace and its trust into the sources that the instruction loaders read, and fills
 * run requests from them. `prepare_run` loads the instructions first, then lets an invoked skill,
 * and after it an invoked command, rewrite the prompt. A skill or command that cannot be expanded
 * adds a notice and does not stop the run. The remaining functions map scope names and loader
 * errors to the protocol's types.
 */
#include "host/instructions/instruction_services.h"

#include "base/text.h"
#include "project/instructions/run_instructions.h"

namespace zuvo::host {
namespace {

IpcError failure(bool for_lack_of_trust, std::string message) {
  return for_lack_of_trust ? IpcError::not_authorized(std::move(message))
                           : IpcError::internal(std::move(message));
}

void invoke_skill(protocol::RunRequest& request) {
  // The instructions must be loaded by now: the skill is looked up in them, and a failure is noted
  // in them. On failure the prompt stays as it was.
  auto prompt = instructions::skill_invocation_prompt(request.instructions->skills, *request.invoked_skill,
                                                      request.prompt);
  if (prompt) {
    request.prompt = *std::move(prompt);
  } else {
    request.instructions->notices.push_back(prompt.error().message);
  }
}

void invoke_command(protocol::RunRequest& request, const instructions::InstructionSources& sources) {
  const auto& [name, arguments] = *request.invoked_command;
  auto& notices = request.instructions->notices;
  std::string typed(text::trim(request.prompt));
  auto expanded = instructions::command_invocation_prompt(sources, name, arguments);
  // With nothing typed, a failed command `fix` with the arguments `a.cpp` leaves the prompt "/fix
  // a.cpp"; without arguments, "/fix " is trimmed to "/fix". Typed text is left alone.
  if (!expanded) {
    // The turn should still say what the user asked for.
    if (typed.empty()) request.prompt = text::trim_end(fmt::format("/{} {}", name, arguments));
    notices.push_back(expanded.error().message);
    return;
  }
  // Typed text comes first: "Be brief" and a command that expands to "Explain this" give "Be
  // brief", a blank line and "Explain this".
  request.prompt = typed.empty() ? expanded->prompt : typed + "\n\n" + expanded->prompt;
  notices.insert(notices.end(), expanded->notes.begin(), expanded->notes.end());
}

}  // namespace

instructions::InstructionSources InstructionServices::sources(std::optional<Path> project_root,
                                                              std::vector<std::string> disabled,
                                                              bool import_external) const {
  // Must be worked out before `project_root` is moved into the next call. Without a project it is
  // false.
  bool trusted = project_root && workspace_.is_trusted(*project_root);
  auto found = instructions::instruction_sources_new(org_folder_, std::move(project_root), trusted,
                                                     std::move(disabled));
  found.import_external = import_external;
  return found;
}

instructions::InstructionSources InstructionServices::sources_of(const protocol::RunRequest& request) const {
  return sources(request.workspace_root, request.instructions_disabled, request.import_external_skills);
}

void InstructionServices::prepare_run(protocol::RunRequest& request) const {
  if (!request.workspace_root) return;
  auto run_sources = sources_of(request);
  request.instructions = instructions::instructions_load(run_sources);
  if (request.invoked_skill) invoke_skill(request);
  // Works on the prompt as the skill left it, so with both invoked the skill's text stands before
  // the command's.
  if (request.invoked_command) invoke_command(request, run_sources);
  // This looks at the workspace's commands whether or not the request invoked one.
  if (auto notice = instructions::untrusted_commands_notice(instructions::commands_load(run_sources)))
    request.instructions->notices.push_back(*std::move(notice));
}

protocol::RuleScope rule_scope(std::string_view scope) {
  return scope == "project" ? protocol::RuleScope::Project : protocol::RuleScope::User;
}

protocol::SkillScope skill_scope(std::string_view scope) {
  return scope == "project" ? protocol::SkillScope::Project : protocol::SkillScope::User;
}

IpcError to_host_error(const instructions::SkillFileError& error) {
  return failure(error.kind == instructions::SkillFileError::Kind::ProjectNotTrusted, error.message());
}

IpcError to_host_error(const instructions::SkillImportError& error) {
  // An import can fail for reasons other than its files; only a file error that names missing
  // trust gives NotAuthorized.
  return failure(error.file_error == instructions::SkillFileError::Kind::ProjectNotTrusted, error.message);
}

IpcError to_host_error(const instructions::InstructionFileError& error) {
  return failure(error.kind == instructions::InstructionFileError::Kind::UntrustedProject, error.message());
}

IpcError to_host_error(const instructions::CommandError& error) {
  return IpcError::internal(error.message);
}

}  // namespace zuvo::host
