/*
 * Builds JSON-RPC 2.0 messages and sorts the incoming ones by the members they carry. A transport
 * numbers a request, answers the server's own requests while it waits, finds the reply by its
 * number and has it unpacked into a result or an error.
 */
#include "agent/mcp/rpc.h"

#include "base/text.h"

namespace zuvo::mcp {
namespace {

constexpr std::int64_t method_not_found = -32601;
constexpr std::int64_t unspecified_error = -32000;
constexpr std::size_t max_error_chars = 300;

}  // namespace

json::Object rpc_request(std::uint64_t id, std::string_view method, json::Object params) {
  auto request = rpc_notification(method, std::move(params));
  request["id"] = id;
  return request;
}

json::Object rpc_notification(std::string_view method, json::Object params) {
  return json::object({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

bool rpc_is_server_request(json::View message) {
  return message["method"].exists() && message["id"].exists();
}

json::Object rpc_answer_server_request(json::View request) {
  // The id goes back as it came, so a server may use strings such as "p-1".
  auto answer = json::object({{"id", request["id"].copy()}, {"jsonrpc", "2.0"}});
  if (request["method"].text() == "ping") {
    answer["result"] = json::object();
  } else {
    answer["error"] = json::object({{"code", method_not_found}, {"message", "not supported by this client"}});
  }
  return answer;
}

bool rpc_is_reply_to(json::View message, std::uint64_t id) {
  // The server numbers its own requests, so one with id 3 must not pass for the reply to the
  // client's request 3.
  return !message["method"].exists() && message["id"].u64() == id;
}

json::Value rpc_find_reply(json::Array batch, std::uint64_t id) {
  for (auto& message : batch)
    if (rpc_is_reply_to(message, id)) return std::move(message);
  return nullptr;
}

McpResult<json::Value> rpc_reply_result(json::Value reply, const std::vector<std::string>& secrets) {
  // Looked at before the result, so a reply that carries both counts as an error.
  if (auto error = json::View(reply)["error"]; error.exists()) {
    // Masked before it is cut, since a cut through a secret would leave its beginning readable.
    auto message = redact_secrets(error["message"].text_or("unknown error"), secrets);
    return fail(McpError::server(error["code"].i64().value_or(unspecified_error),
                                 text::first_chars(message, max_error_chars)));
  }
  if (!json::View(reply)["result"].exists())
    return fail(McpError::protocol("a reply had neither result nor error"));
  return std::move(reply.get_object()["result"]);
}

}  // namespace zuvo::mcp
