// Which engines there are, and what runs may do without asking.
#include "agent/runs/run_options.h"
#include "commands/areas.h"
#include "host/host.h"
#include "os/system_figures.h"

namespace zuvo::commands {
namespace {

// The engine is a template argument, so each instantiation is a plain function that takes the call
// alone and fits a table row without arguments.
template <protocol::EngineKind engine>
protocol::EngineStatusResult engine_status(const Call& call) {
  return {.available = call.host.engine_programs.path(engine).has_value()};
}

protocol::EngineCapabilitiesResult engine_capabilities(const Call&, const std::string& provider,
                                                       const std::string& model, std::optional<bool> local) {
  // A page that leaves out `local` gets the same answer as one that sends false.
  return runs::run_options_validate({provider, model, local.value_or(false)});
}

Outcome<> engine_install(const Call& call, protocol::EngineKind engine) {
  // The download is chosen for this machine's processor, from the registry that the host's options
  // name.
  auto download =
      host::engine_download(engine, os::processor_architecture(), call.host.options.engine_registry);
  return call.host.engine_installer.install(engine, download, call.cancel);
}

}  // namespace

void add_engine_commands(CommandTable& table) {
  table.add("claude_agent_status", {}, engine_status<protocol::EngineKind::ClaudeCode>, Runs::AtOnce);
  table.add("codex_status", {}, engine_status<protocol::EngineKind::Codex>, Runs::AtOnce);
  table.add("engine_capabilities", {"provider", "model", "local"}, engine_capabilities, Runs::AtOnce);
  // Not marked AtOnce, unlike the rows above, so an install runs on its own thread and doesn't
  // hold up the window.
  table.add("engine_install", {"engine"}, engine_install);
}

}  // namespace zuvo::commands
