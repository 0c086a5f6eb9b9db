// Hooks, as the settings list, edit and approve them.
#include "commands/areas.h"
#include "host/host.h"
#include "host/instructions/hook_editing.h"
#include "host/instructions/hook_trust.h"

namespace zuvo::commands {
namespace {

using Root = std::optional<std::string>;
using Hooks = std::vector<protocol::HookEntryView>;

// The commands below all get their sources here, so the page's root goes through `project_root`
// before a hook file is listed, read, written or approved.
instructions::InstructionSources sources(const Call& call, const Root& root) {
  return call.host.instructions.sources(call.host.workspace.project_root(root));
}

Hooks hooks_list(const Call& call, const Root& root) {
  return host::hooks_list(call.host.store, sources(call, root));
}

// Call this after a change has been stored: it reads the list afresh, then sends that same list
// both as an event and as the command's answer, so the two can't differ.
Hooks announce_hooks(const Call& call, const Root& root) {
  auto hooks = hooks_list(call, root);
  call.desktop.emit("hooks://changed", json::write(json::to_value(hooks)));
  return hooks;
}

Outcome<protocol::HookFileContent> hooks_read_file(const Call& call, const std::string& source,
                                                   const Root& root) {
  return host::hooks_read_file(sources(call, root), source);
}

Outcome<Hooks> hooks_write_file(const Call& call, const std::string& source, const std::string& content,
                                const Root& root) {
  // A failed write returns here, so no event goes out for a change that didn't happen.
  TRY(host::hooks_write_file(sources(call, root), source, content));
  return announce_hooks(call, root);
}

Outcome<Hooks> hooks_set_trust(const Call& call, const std::string& file, const Root& root, bool approve,
                               const std::optional<std::string>& fingerprint) {
  auto change = approve ? host::HookTrustChange::Approve : host::HookTrustChange::Revoke;
  // The fingerprint is passed on for a revocation as well as for an approval, and may be absent in
  // both. As with a write, a failure skips the announcement.
  TRY(host::hooks_set_trust(call.host.store, sources(call, root), file, change, fingerprint));
  return announce_hooks(call, root);
}

}  // namespace

void add_hook_commands(CommandTable& table) {
  table.add("hooks_list", {"projectRoot"}, hooks_list);
  table.add("hooks_read_file", {"source", "projectRoot"}, hooks_read_file);
  table.add("hooks_set_trust", {"file", "projectRoot", "approve", "fingerprint"}, hooks_set_trust);
  table.add("hooks_write_file", {"source", "content", "projectRoot"}, hooks_write_file);
}

}  // namespace zuvo::commands
