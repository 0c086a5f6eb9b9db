// The API address that the Claude Code program is given: a loopback server that passes its requests upstream
// with the user's token, and the replies back as they come. It serves until it is destroyed.
#pragma once

#include <memory>
#include <optional>

#include "agent/engines/bridge/path_secret.h"
#include "agent/engines/bridge/upstream.h"
#include "net/http_server.h"

namespace zuvo::claude {

class ModelRelay {
 public:
  static Result<std::unique_ptr<ModelRelay>> start(bridge::UpstreamSettings upstream);

  std::string base_url() const { return server_->origin() + path_.text(); }
  std::optional<protocol::AgentError> take_error() { return upstream_.take_error(); }

 private:
  explicit ModelRelay(bridge::UpstreamSettings upstream) : upstream_(std::move(upstream)) {}

  void serve(net::HttpExchange& exchange);
  void pass_reply_on(net::HttpResponse& response, net::HttpExchange& exchange, std::string_view token);

  const bridge::SecretPath path_{"/r/", "/anthropic"};
  bridge::Upstream upstream_;
  std::optional<net::HttpServer> server_;
};

}  // namespace zuvo::claude
