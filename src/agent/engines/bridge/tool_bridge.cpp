/*
 * Answers JSON-RPC messages posted to a loopback HTTP server and passes tool calls on to the run's
 * pipeline. Both tool lists and the pipeline are filled in before the server starts, since a
 * request may arrive as soon as the port is open. A message that fails the checks on path, HTTP
 * method, size or JSON gets an HTTP error status, while a failure of the RPC method itself travels
 * as an error object inside a 200 reply.
 */
#include "agent/engines/bridge/tool_bridge.h"

#include "agent/engines/bridge/json_reply.h"
#include "agent/runs/context_estimate.h"
#include "protocol/manifest.h"

namespace zuvo::bridge {
namespace {

constexpr std::size_t max_request_bytes = 8 << 20;
constexpr int unknown_method_code = -32601;

void refuse(net::HttpExchange& exchange, int status, std::string_view reason) {
  respond_json(exchange, status, json::object({{"error", reason}}));
}

json::Object initialize_result(json::View params) {
  // The version that the client names is sent back unchecked. The fixed one serves when it names
  // none.
  return json::object(
      {{"protocolVersion", params["protocolVersion"].text_or("2025-06-18")},
       {"capabilities", json::object({{"tools", json::object()}})},
       {"serverInfo", json::object({{"name", tool_server_name}, {"version", protocol::manifest::version}})}});
}

json::Object tools_list_result(const std::vector<tools::ToolDefinition>& definitions) {
  json::Array entries;
  for (const auto& tool : definitions) {
    entries.emplace_back(json::object(
        {{"name", tool.name}, {"description", tool.description}, {"inputSchema", tool.parameters_schema}}));
  }
  return json::object({{"tools", std::move(entries)}});
}

}  // namespace

Result<std::unique_ptr<ToolBridge>> ToolBridge::start(pipeline::SharedServices services,
                                                      const runs::RunContext& run, tools::ToolSet tools,
                                                      pipeline::RunPolicy policy) {
  std::unique_ptr<ToolBridge> bridge(new ToolBridge(run.cancel));
  // Both lists are drawn from `tools` here because the pipeline setup below moves it away.
  bridge->offered_ = pipeline::tools_offered(tools, run.request.mode, run.workspace);
  // A tool that the trust in the project keeps back is refused in words that say so, not as unknown.
  bridge->callable_ = pipeline::tools_offered(tools, run.request.mode, std::nullopt);
  // The pipeline gets the bridge's own token, a child of the run's, so its calls end with the run
  // or with the bridge, whichever goes first.
  bridge->pipeline_ = std::make_shared<pipeline::ToolPipeline>(
      run.request,
      pipeline::PipelineSetup{.services = std::move(services),
                              .workspace = run.workspace,
                              .tools = std::move(tools),
                              .hooks = run.hooks,
                              .events = run.events,
                              .cancel = bridge->stopping_,
                              .context_window = runs::context_window_of(run.request)},
      std::move(policy));
  // The handler keeps a plain reference. It stays valid when the bridge is returned, because only
  // the pointer moves, and the destructor closes the server before the other members go.
  auto handler = [&self = *bridge](net::HttpExchange& exchange) { self.serve(exchange); };
  bridge->server_ =
      TRY(with_prefix("could not open the local tool bridge: ", net::HttpServer::start(handler)));
  return bridge;
}

void ToolBridge::serve(net::HttpExchange& exchange) {
  // A foreign path gives no value and a longer one gives its remainder, such as "/x". Both differ
  // from "", so only the exact path gets through.
  if (path_.rest_of(exchange.path()) != "") return refuse(exchange, 404, "not found");
  if (exchange.method() == "GET") return refuse(exchange, 405, "no server-push stream");
  if (exchange.method() != "POST") return refuse(exchange, 405, "method not allowed");
  auto body = exchange.read_body(max_request_bytes);
  if (!body) return refuse(exchange, 413, "request too large");
  auto message = json::parse(*body);
  if (!message) return refuse(exchange, 400, "invalid JSON");

  json::View request(*message);
  // A message without an id is acknowledged before its method is looked at, so even a tools/call
  // sent that way runs nothing.
  bool is_notification = !request["id"].exists();
  if (is_notification) return exchange.respond(202);

  // The id is copied as a JSON value, so a number goes back as a number and a string as a string.
  auto reply = json::object({{"jsonrpc", "2.0"}, {"id", request["id"].copy()}});
  if (auto result = answer(request["method"].text_or(), request["params"], exchange.cancel())) {
    reply["result"] = *std::move(result);
  } else {
    reply["error"] = json::object({{"code", result.error().code}, {"message", result.error().message}});
  }
  respond_json(exchange, 200, reply);
}

Result<json::Object, RpcError> ToolBridge::answer(std::string_view method, json::View params,
                                                  const Cancel& abandoned) {
  if (method == "initialize") return initialize_result(params);
  if (method == "tools/list") return tools_list_result(definitions());
  if (method == "tools/call") return bridge_tool_call(*pipeline_, callable_, params, abandoned);
  return fail(RpcError{unknown_method_code, fmt::format("unknown method {}", method)});
}

}  // namespace zuvo::bridge
