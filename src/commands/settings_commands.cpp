// The interface's own settings, and what this installation can do.
#include "commands/areas.h"
#include "host/host.h"
#include "project/sandbox/capabilities.h"
#include "protocol/application.h"
#include "protocol/manifest.h"
#include "store/settings.h"

namespace zuvo::commands {
namespace {

// Reading and writing share this one key; changing it would leave the settings already stored
// unread.
constexpr std::string_view settings_key = "app_settings";

Outcome<protocol::AppSettings> settings_get(const Call& call) {
  auto stored = store::setting_get(call.host.store, settings_key);
  if (!stored) return fail("failed to read settings: {}", stored.error().message());
  // Stored text that does not read as settings gives these defaults and no error, so only a
  // failure of the store itself is reported.
  return json::read<protocol::AppSettings>(stored->value_or(""))
      .value_or(protocol::AppSettings{.theme = "light", .accent = "ember", .density = "default"});
}

// The whole record is written at once, so a caller that changes one setting has to send the others
// too.
Outcome<> settings_set(const Call& call, const protocol::AppSettings& settings) {
  auto stored = store::setting_set(call.host.store, settings_key, json::write(settings));
  if (!stored) return fail("failed to persist settings: {}", stored.error().message());
  return {};
}

protocol::AppInfo capabilities_get(const Call& call) {
  // Only the mechanism landlock_seccomp is answered as "landlock", and any other as "none";
  // whether the sandbox is available is passed on separately.
  auto sandbox = sandbox::sandbox_capabilities();
  // Features and limits are fixed here and not asked of the host, so a change elsewhere does not
  // show in this reply by itself.
  return {
      .ipc_api_version = 1,
      .event_spec_version = "1.0.0",
      .app_version = std::string(protocol::manifest::version),
      .build_sha = call.host.options.build_commit,
      .channel = call.host.options.channel,
      .platform = this_platform(),
      .features = {{"hooks", true},
                   {"index", false},
                   {"mcp", true},
                   {"subagents", false},
                   {"sync", false},
                   {"terminal", true}},
      .sandbox = {sandbox.available, sandbox.mechanism == "landlock_seccomp" ? "landlock" : "none"},
      .limits = {.max_file_size_mb = 25, .max_terminals = 20, .max_parallel_tools = 1},
  };
}

}  // namespace

void add_settings_commands(CommandTable& table) {
  table.add("capabilities_get", {}, capabilities_get);
  table.add("settings_get", {}, settings_get);
  table.add("settings_set", {"settings"}, settings_set);
}

}  // namespace zuvo::commands
