#include "agent/engines/claude/launch.h"

#include "agent/engines/bridge/prompts.h"
#include "agent/engines/bridge/tool_bridge.h"
#include "agent/pipeline/user_wait.h"
#include "agent/runs/run_options.h"
#include "os/folder.h"
#include "project/sandbox/child_environment.h"

namespace zuvo::claude {
namespace {

// Linux refuses a longer argument.
constexpr std::size_t max_argument_bytes = 128 * 1024 - 1;

// The tool bridge has limits of its own, for the user's answer and for the tool. This lies beyond them:
// beyond an approval's whole wait followed by a command that runs as long again.
constexpr Duration longest_tool_call = 1h;
static_assert(longest_tool_call > 2 * pipeline::tool_wait_with_user);

// The program picks other models for some of its work. A local server has only the one.
constexpr std::string_view model_variables[] = {"ANTHROPIC_SMALL_FAST_MODEL", "ANTHROPIC_DEFAULT_HAIKU_MODEL",
                                                "ANTHROPIC_DEFAULT_SONNET_MODEL",
                                                "ANTHROPIC_DEFAULT_OPUS_MODEL"};

os::Environment claude_cli_env(const protocol::RunRequest& request, const Path& home,
                               const std::string& relay_url) {
  auto env = sandbox::sandbox_minimal_env();
  env["CLAUDE_CONFIG_DIR"] = home.string();
  env["ANTHROPIC_BASE_URL"] = relay_url;
  env["ANTHROPIC_AUTH_TOKEN"] = "unused";
  env["DISABLE_TELEMETRY"] = "1";
  env["CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"] = "1";
  env["DISABLE_AUTOUPDATER"] = "1";
  // Left to itself it gives a call up after a minute, while the user may still be reading the approval card.
  env["MCP_TOOL_TIMEOUT"] = env["CLAUDE_CODE_MCP_TOOL_IDLE_TIMEOUT"] =
      std::to_string(to_millis(longest_tool_call));
  if (request.local_runtime) {
    for (auto name : model_variables) env[std::string(name)] = request.model.model;
  }
  if (auto effort = runs::effort_for_run(request)) env["CLAUDE_CODE_EFFORT_LEVEL"] = json::name_of(*effort);
  return env;
}

Result<std::pair<std::string, std::string>> system_prompt_option(const std::string& prompt,
                                                                 const RunFolder& folder) {
  if (prompt.size() <= max_argument_bytes && !prompt.contains('\0'))
    return std::pair("--system-prompt", prompt);
  TRY(with_prefix("could not write the system prompt: ",
                  os::write_file(folder.system_prompt_file(), prompt, os::Access::Private)));
  return std::pair("--system-prompt-file", folder.system_prompt_file().string());
}

}  // namespace

RunFolder::~RunFolder() {
  std::ignore = os::remove_tree(path_);
}

Result<> RunFolder::prepare(std::string_view bridge_url) const {
  using enum os::Access;
  auto server = json::object({{"type", "http"}, {"url", bridge_url}});
  auto config = json::object({{"mcpServers", json::object({{bridge::tool_server_name, server}})}});
  TRY(with_prefix("could not prepare a private run folder: ", os::create_folders(path_, Private)));
  TRY(with_prefix("could not prepare Claude's config folder: ", os::create_folders(home(), Private)));
  return with_prefix("could not write the tool bridge's MCP config: ",
                     os::write_file(mcp_config(), json::write(config), Private));
}

Result<Path> RunFolder::working_folder(const protocol::RunRequest& request) const {
  if (request.workspace_root) return *request.workspace_root;
  TRY(with_prefix("could not prepare a scratch folder: ", os::create_folders(scratch())));
  return scratch();
}

Result<os::Command> claude_command(const Path& program, const protocol::RunRequest& request,
                                   const RunFolder& folder, const Path& cwd, const std::string& relay_url,
                                   const std::string& system_prompt) {
  auto [prompt_option, prompt_value] = TRY(system_prompt_option(system_prompt, folder));
  // It has no tools of its own and asks nothing itself: every call comes to the bridge, and is judged there.
  return os::Command{
      .program = program.string(),
      .args = {"-p", "--input-format", "stream-json", "--output-format", "stream-json", "--verbose", "--bare",
               "--model", request.model.model, prompt_option, prompt_value, "--mcp-config",
               folder.mcp_config().string(), "--strict-mcp-config", "--tools", "", "--permission-mode",
               "bypassPermissions", "--no-session-persistence"},
      .env = claude_cli_env(request, folder.home(), relay_url),
      .cwd = cwd};
}

std::string claude_stdin_message(std::string_view conversation, const protocol::RunRequest& request) {
  auto content = json::array({json::object({{"type", "text"}, {"text", conversation}})});
  for (const auto* image : bridge::attached_images(request)) {
    auto source =
        json::object({{"type", "base64"}, {"media_type", image->content_type}, {"data", image->data_base64}});
    content.emplace_back(json::object({{"type", "image"}, {"source", std::move(source)}}));
  }
  return json::write(json::object(
      {{"type", "user"}, {"message", json::object({{"role", "user"}, {"content", std::move(content)}})}}));
}

}  // namespace zuvo::claude
