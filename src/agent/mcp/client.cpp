/*
 * Holds at most one connection to a tool server and passes listings and calls through it. A
 * request first waits for its turn on the lock, then obtains the transport, which is started and
 * greeted if there is none or the old one has died. A call that fails in a way that puts the
 * connection in doubt closes it, so the next request starts afresh; the failed call itself is not
 * repeated.
 */
#include "agent/mcp/client.h"

#include "agent/mcp/config_check.h"
#include "base/text.h"
#include "protocol/manifest.h"

namespace zuvo::mcp {
namespace {

// The first is the one offered to the server; an answer with any of the three is accepted.
constexpr std::array<std::string_view, 3> protocol_versions = {"2025-06-18", "2025-03-26", "2024-11-05"};

constexpr int max_pages = 20;
constexpr std::size_t max_tools = 500;
constexpr std::size_t max_tool_name_bytes = 256;

McpResult<> handshake(Transport& transport, Duration limit, const Cancel& cancel) {
  auto params = json::object({
      {"capabilities", json::object()},
      {"clientInfo", json::object({{"name", "zuvo"}, {"version", protocol::manifest::version}})},
      {"protocolVersion", protocol_versions.front()},
  });
  auto result = TRY(transport.request("initialize", std::move(params), limit, cancel));
  auto version = json::View(result)["protocolVersion"].text_or();
  if (!text::is_one_of(version, protocol_versions)) {
    return fail(
        McpError::protocol(fmt::format("the server speaks protocol version {}, which this client does not",
                                       text::first_chars(version, 32))));
  }
  // Set before the notification, so the transport knows the agreed version when it sends it.
  transport.set_protocol_version(version);
  return transport.notify("notifications/initialized", json::object(), cancel);
}

void take_tools(json::View page, std::vector<McpToolInfo>& tools) {
  for (json::View tool : page["tools"].items()) {
    auto name = tool["name"].text_or();
    // Such tools are skipped without an error, so one bad entry does not cost the rest of the
    // list.
    if (name.empty() || name.size() > max_tool_name_bytes) continue;
    tools.push_back({std::move(name), tool["description"].text_or(), tool["inputSchema"].copy()});
    if (tools.size() == max_tools) return;
  }
}

// An error that the server itself reported, or a cancellation, leaves the connection in use; after
// any other kind it is dropped.
bool spoils_connection(const McpError& error) {
  return error.kind != McpError::Kind::Server && error.kind != McpError::Kind::Cancelled;
}

}  // namespace

McpClient::McpClient(McpResolvedConfig server, std::optional<Path> working_folder, McpClientSettings settings,
                     McpTrustSource trust_recheck)
    : server_(std::move(server)),
      fingerprint_(mcp_server_fingerprint(server_.config)),
      working_folder_(std::move(working_folder)),
      settings_(settings),
      trust_recheck_(std::move(trust_recheck)) {}

McpResult<std::vector<McpToolInfo>> McpClient::list_tools(const Cancel& cancel) {
  auto turn = lock_.acquire(cancel);
  if (!turn) return fail(McpError::cancelled());
  auto* transport = TRY(connection(cancel));

  std::vector<McpToolInfo> tools;
  json::Object params;
  // Both bounds end the loop quietly, so a server that hands out cursors without end yields what
  // was gathered up to then.
  for (int page = 0; page < max_pages && tools.size() < max_tools; ++page) {
    auto result = TRY(transport->request("tools/list", params, settings_.request_timeout, cancel));
    take_tools(result, tools);
    auto cursor = json::View(result)["nextCursor"].text();
    if (!cursor) break;
    params = json::object({{"cursor", *cursor}});
  }
  return tools;
}

McpResult<McpResultText> McpClient::call_tool(std::string_view name, json::Value arguments,
                                              const Cancel& cancel) {
  auto turn = lock_.acquire(cancel);
  if (!turn) return fail(McpError::cancelled());
  // Asked after the wait for its turn, during which the user may have changed their mind.
  if (trust_recheck_ && !lets_server_run(trust_recheck_(server_.config.id, fingerprint_)))
    return fail(McpError::invalid_config("this MCP server is no longer trusted; decide again in Settings"));
  auto* transport = TRY(connection(cancel));

  auto params = json::object({{"arguments", std::move(arguments)}, {"name", name}});
  auto result = transport->request("tools/call", std::move(params), settings_.call_timeout, cancel);
  if (result) return mcp_result_text(*result);
  if (spoils_connection(result.error())) disconnect();
  return fail(result.error());
}

void McpClient::close() {
  auto turn = lock_.acquire({});
  disconnect();
}

// The pointer is borrowed from `transport_` and is good only until the next disconnect, so callers
// keep the lock while they use it.
McpResult<Transport*> McpClient::connection(const Cancel& cancel) {
  if (transport_ && !transport_->is_alive()) disconnect();
  if (!transport_) transport_ = TRY(connect(cancel));
  return transport_.get();
}

McpResult<std::unique_ptr<Transport>> McpClient::connect(const Cancel& cancel) const {
  if (auto valid = mcp_server_config_validate(server_.config); !valid)
    return fail(McpError::invalid_config(valid.error().message));
  // One deadline for the start and both handshake messages: if starting takes 15 of 20 seconds, 5
  // are left for the greeting. The limit passed to the request alone would begin anew after the
  // start.
  auto limited = cancel.with_timeout(settings_.connect_timeout);
  auto transport = TRY(server_.config.transport == McpTransport::Stdio
                           ? mcp_stdio_start(server_, working_folder_, settings_.output_limit)
                           : mcp_http_client_new(server_, settings_.connect_timeout));
  auto greeted = handshake(*transport, settings_.connect_timeout, limited);
  if (greeted) return transport;
  // The deadline works as a cancellation, so it is turned back into a timeout here; otherwise it
  // could be taken for the user's own.
  auto error = limited.timed_out() ? McpError::timeout(settings_.connect_timeout) : greeted.error();
  transport->close();
  return fail(std::move(error));
}

void McpClient::disconnect() {
  // Moved out first, so `transport_` is empty by the time the old one closes and a second call
  // does nothing.
  if (auto transport = std::move(transport_)) transport->close();
}

}  // namespace zuvo::mcp
