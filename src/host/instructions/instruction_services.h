// Ties the loaders of rules, skills and slash commands to this application: the organization's folder, and
// the trust in the project. Safe to call from any thread.
//
//   auto sources = host.instructions.sources(root);
//   return to_host_result(instructions::rule_file_create(sources, rule_scope(scope), name));
#pragma once

#include "host/workspace/workspace.h"
#include "project/instructions/commands/slash_commands.h"
#include "project/instructions/file_editing.h"
#include "project/instructions/skills/skill_import.h"
#include "protocol/run_request.h"

namespace zuvo::host {

class InstructionServices {
 public:
  InstructionServices(Path org_folder, const Workspace& workspace)
      : org_folder_(std::move(org_folder)), workspace_(workspace) {}

  instructions::InstructionSources sources(std::optional<Path> project_root,
                                           std::vector<std::string> disabled = {},
                                           bool import_external = false) const;

  // Gives the request the instructions of its workspace and makes the prompt of an invoked skill or slash
  // command. One without a workspace is left as it is. What goes wrong becomes a notice of the run.
  void prepare_run(protocol::RunRequest& request) const;

 private:
  instructions::InstructionSources sources_of(const protocol::RunRequest& request) const;

  Path org_folder_;
  const Workspace& workspace_;
};

// Only "project" names the project's scope; any other text is the user's.
protocol::RuleScope rule_scope(std::string_view scope);
protocol::SkillScope skill_scope(std::string_view scope);

// The loaders' failures as the interface gets them: NotAuthorized when trust is missing, else Internal.
IpcError to_host_error(const instructions::SkillFileError& error);
IpcError to_host_error(const instructions::SkillImportError& error);
IpcError to_host_error(const instructions::InstructionFileError& error);
IpcError to_host_error(const instructions::CommandError& error);

template <class T, class E>
HostResult<T> to_host_result(Result<T, E> result) {
  return map_error(std::move(result), [](const E& error) { return to_host_error(error); });
}

}  // namespace zuvo::host
