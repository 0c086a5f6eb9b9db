/*
 * Edits `.mcp.json` by reading the whole document, changing its `mcpServers` object in memory and
 * writing everything back. Both public functions supply just the change, and `change_servers` does
 * the rest. Any failure before the write returns early, so the file on disk stays untouched.
 */
#include "host/tool_servers/project_file_edit.h"

#include <functional>

namespace zuvo::host {
namespace {

constexpr char file_name[] = ".mcp.json";
constexpr std::size_t max_file_bytes = 256 * 1024;

Result<json::Object> read_document(const sandbox::PathGuard& guard) {
  // Only a name that is free counts as an empty document. A file that exists but cannot be opened
  // is an error, since treating it as empty would overwrite it.
  if (!os::name_is_taken(guard.root / file_name)) return json::Object();
  auto file = guard.open(file_name);
  if (!file) return fail(file.error().message);
  auto document = json::parse(TRY(file->read_all(max_file_bytes)));
  if (!document) return fail(".mcp.json is not valid JSON; fix it by hand first.");
  if (!document->is_object()) return fail(".mcp.json must hold a JSON object.");
  return std::move(document->get_object());
}

HostResult<> change_servers(const sandbox::PathGuard& guard,
                            const std::function<void(json::Object&)>& change) {
  auto document = TRY(read_document(guard));
  // `emplace` inserts the empty object only when the key is absent. A value of another type is
  // left in place and gives null here.
  auto* servers = document.emplace("mcpServers", json::Object()).first->value().if_object();
  if (servers == nullptr) return fail(R"("mcpServers" in .mcp.json must be an object.)");
  change(*servers);
  if (auto written = guard.write(file_name, json::write_pretty(document) + "\n"); !written)
    return fail(IpcError::not_authorized(written.error().message));
  return {};
}

json::Object entry_of(const mcp::McpServerConfig& config) {
  auto entry = config.transport == mcp::McpTransport::Http
                   ? json::object({{"type", "http"}, {"url", config.url}})
                   : json::object({{"command", config.command}, {"args", config.args}});
  if (!config.env.empty()) entry["env"] = json::to_value(config.env);
  if (!config.headers.empty()) entry["headers"] = json::to_value(config.headers);
  return entry;
}

}  // namespace

HostResult<> mcp_project_file_upsert(const sandbox::PathGuard& guard, const mcp::McpServerConfig& config,
                                     const std::optional<std::string>& previous_name) {
  return change_servers(guard, [&](json::Object& servers) {
    // Erased before the new entry is set. When the name has not changed, the reverse order would
    // delete the entry just written.
    if (previous_name) servers.erase(*previous_name);
    servers[config.name] = entry_of(config);
  });
}

HostResult<> mcp_project_file_remove(const sandbox::PathGuard& guard, std::string_view name) {
  // A name that is not listed changes nothing and is no error, though the file is still written.
  return change_servers(guard, [&](json::Object& servers) { servers.erase(name); });
}

}  // namespace zuvo::host
