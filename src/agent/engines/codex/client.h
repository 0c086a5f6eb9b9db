// Our end of the app-server's JSON-RPC, one message to a line. It belongs to one thread. Lines that are no
// message are skipped.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "base/json.h"
#include "project/sandbox/session_process.h"

namespace zuvo::codex {

struct ServerMessage {
  std::string method;
  std::optional<json::Value> id;  // of a request, which must be answered
  json::Value params;
};

class CodexClient {
 public:
  explicit CodexClient(sandbox::SessionProcess& process) : process_(process) {}

  // What the server says before it replies is kept for next().
  Result<json::Value> request(std::string_view method, json::Object params, Duration timeout,
                              const Cancel& cancel);
  Result<> notify(std::string_view method, const Cancel& cancel);
  Result<> reply(const json::Value& id, json::Object result, const Cancel& cancel);
  Result<> reply_error(const json::Value& id, int code, std::string_view message, const Cancel& cancel);

  // Nothing when the server's output has ended, or the token has.
  std::optional<ServerMessage> next(const Cancel& cancel);

 private:
  Result<> write(const json::Object& message, const Cancel& cancel);
  std::optional<json::Value> read(const Cancel& cancel);
  bool keep_if_message(json::View line);

  sandbox::SessionProcess& process_;
  std::uint64_t next_id_ = 1;
  std::deque<ServerMessage> incoming_;
};

}  // namespace zuvo::codex
