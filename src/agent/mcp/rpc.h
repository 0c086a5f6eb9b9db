// The JSON-RPC messages that the client writes, and the meaning of those that it reads.
#pragma once

#include "agent/mcp/error.h"
#include "base/json.h"

namespace zuvo::mcp {

json::Object rpc_request(std::uint64_t id, std::string_view method, json::Object params);
json::Object rpc_notification(std::string_view method, json::Object params);

bool rpc_is_server_request(json::View message);
// A ping is answered; everything else is refused.
json::Object rpc_answer_server_request(json::View request);

bool rpc_is_reply_to(json::View message, std::uint64_t id);
// The reply in a batch, or null.
json::Value rpc_find_reply(json::Array batch, std::uint64_t id);
// The secrets are masked in a server's error message.
McpResult<json::Value> rpc_reply_result(json::Value reply, const std::vector<std::string>& secrets);

}  // namespace zuvo::mcp
