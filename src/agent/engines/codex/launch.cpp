/*
 * Lays out the private folder that Codex runs in and builds the command that starts it.
 * RunFolder::prepare has to come first, as it creates the folder and the model catalog that the
 * command line points to. write_addresses then adds config.toml, which Codex finds through
 * CODEX_HOME. Settings without secrets travel as -c arguments instead. The destructor takes away
 * config.toml alone, and a later run's prepare prunes the rest.
 */
#include "agent/engines/codex/launch.h"

#include "agent/engines/bridge/tool_bridge.h"
#include "agent/engines/codex/project_settings.h"
#include "agent/engines/codex/prompt.h"
#include "agent/engines/codex/resources.h"
#include "agent/pipeline/user_wait.h"
#include "base/text.h"
#include "os/file_info.h"
#include "os/folder.h"
#include "project/sandbox/child_environment.h"

namespace zuvo::codex {
namespace {

// Codex insists on a key for its provider. The shim ignores it: what it checks is the secret in its path.
constexpr std::string_view key_variable = "ZUVO_CODEX_KEY";
constexpr std::string_view default_key = "kdcziw";

// A call of the bridge may wait for an approval or a question first.
constexpr auto tool_timeout_secs =
    std::chrono::duration_cast<std::chrono::seconds>(pipeline::tool_wait_with_user);

// Codex leaves a few megabytes in each run's folder.
constexpr auto folders_kept_for = std::chrono::days(1);

// A JSON string is also a TOML string.
std::string toml_string(std::string_view value) {
  return json::write(value);
}

// The catalog has a single entry, a bundled template with four fields replaced for this run's
// model. The template is unwrapped without a check, so it must stay valid JSON with an object at
// the top.
json::Object model_catalog(const protocol::RunRequest& request) {
  auto entry = json::parse(resources::catalog_entry_json).value().get_object();
  entry["slug"] = request.model.model;
  entry["display_name"] = request.model.model;
  entry["context_window"] = runs::context_window_of(request);
  entry["base_instructions"] = standing_instructions();
  return json::object({{"models", json::array({entry})}});
}

// Each entry is one key=value pair whose value is TOML, so strings keep their quotes: a model
// called m1 gives model="m1".
std::vector<std::string> config_overrides(const protocol::RunRequest& request, const RunFolder& folder) {
  std::vector<std::string> overrides{R"(model_provider="zuvo")",
                                     "model=" + toml_string(request.model.model),
                                     "model_catalog_json=" + toml_string(folder.catalog().native()),
                                     "analytics.enabled=false",
                                     "feedback.enabled=false",
                                     "check_for_update_on_startup=false",
                                     R"(web_search="disabled")",
                                     "skills.bundled.enabled=false"};
  // The resource names one feature per line, and a line x becomes features.x=false.
  for (auto feature : text::lines(resources::disabled_features_txt))
    overrides.push_back(fmt::format("features.{}=false", feature));
  // has_project_settings is false without a workspace root, so there is a root to dereference
  // here.
  if (has_project_settings(request)) overrides.push_back(distrust_override(*request.workspace_root));
  return overrides;
}

// Beside the stand-alone app-server there is the whole Codex program, of which it is one command.
bool is_whole_codex(const Path& program) {
  // The canonical name counts too, so a link with another name that leads to a file called codex
  // is still recognised.
  return program.filename() == "codex" || os::canonical_or_same(program).filename() == "codex";
}

}  // namespace

RunFolder::~RunFolder() {
  std::ignore = os::remove_file(config());
}

Result<> RunFolder::prepare(const protocol::RunRequest& request) const {
  // The folders of all runs are siblings, so pruning the parent clears what earlier runs left
  // behind.
  os::prune_folders_older_than(path_.parent_path(), folders_kept_for);
  TRY(with_prefix("could not prepare Codex's folder: ", os::create_folders(path_, os::Access::Private)));
  auto filled = with_prefix("could not prepare Codex's working folder: ", os::create_folders(scratch()));
  if (filled) {
    filled = with_prefix("could not write Codex's model catalog: ",
                         os::write_file(catalog(), json::write(model_catalog(request))));
  }
  // A half-filled folder is removed whole, and the caller still gets the error that stopped the
  // filling.
  if (!filled) std::ignore = os::remove_tree(path_);
  return filled;
}

Result<> RunFolder::write_addresses(const std::string& shim_url,
                                    const std::optional<std::string>& bridge_url) const {
  // The table name has to match the model_provider override, and env_key the variable that
  // codex_command sets. With both retry counts at 0, Codex does not repeat a failed request
  // itself.
  auto settings = fmt::format(R"([model_providers.zuvo]
name = "Zuvo"
base_url = {}
wire_api = "responses"
env_key = "{}"
supports_websockets = false
request_max_retries = 0
stream_max_retries = 0
)",
                              toml_string(shim_url), key_variable);
  if (bridge_url) {
    // The server name is the one that the elicitation check in server_requests.cpp compares with,
    // so both use the same constant.
    settings += fmt::format(R"(
[mcp_servers.{}]
url = {}
default_tools_approval_mode = "approve"
tool_timeout_sec = {}
)",
                            bridge::tool_server_name, toml_string(*bridge_url), tool_timeout_secs.count());
  }
  return with_prefix("could not write Codex's configuration: ",
                     os::write_file(config(), settings, os::Access::Private));
}

os::Command codex_command(const Path& program, const protocol::RunRequest& request, const RunFolder& folder) {
  // A run without a workspace starts in the scratch folder that prepare made.
  os::Command command{.program = program.string(),
                      .env = sandbox::sandbox_minimal_env(),
                      .cwd = request.workspace_root.value_or(folder.scratch())};
  if (is_whole_codex(program)) command.args.emplace_back("app-server");
  for (auto& setting : config_overrides(request, folder))
    command.args.insert(command.args.end(), {"-c", setting});

  auto& env = *command.env;
  env["CODEX_HOME"] = folder.path().string();
  // A key from the application's own environment wins over the built-in one. Either way the
  // variable is set, as env_key in config.toml requires.
  env[std::string(key_variable)] = os::env(key_variable).value_or(std::string(default_key));
  env["RUST_LOG"] = "warn";
  return command;
}

}  // namespace zuvo::codex
