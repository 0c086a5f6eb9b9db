// The model provider that Codex is pointed at: a loopback server that takes requests of the Responses API,
// sends them upstream as chat completions, and streams the answer back. It serves until it is destroyed.
#pragma once

#include <memory>
#include <optional>

#include "agent/engines/bridge/path_secret.h"
#include "agent/engines/bridge/upstream.h"
#include "agent/engines/codex/shim/response_stream.h"
#include "net/http_server.h"

namespace zuvo::codex {

struct ShimConfig {
  bridge::UpstreamSettings upstream;
  std::string model;  // whatever model Codex names
  std::optional<std::string> service_tier;
  bool forward_reasoning_effort = false;
  std::optional<Path> debug_log;
};

class Shim {
 public:
  static Result<std::unique_ptr<Shim>> start(ShimConfig config);

  std::string base_url() const { return server_->origin() + path_.text(); }
  std::optional<protocol::AgentError> take_error() { return upstream_.take_error(); }

 private:
  template <class T = void>
  using Served = Result<T, bridge::UpstreamFailure>;

  explicit Shim(ShimConfig config) : config_(std::move(config)), upstream_(config_.upstream) {}

  Served<> serve(net::HttpExchange& exchange);
  Served<ChatRequestTranslation> read_request(net::HttpExchange& exchange) const;
  // Sets `token` to the one that the upstream was sent, if any.
  Served<net::HttpResponse> forward(const json::Object& body, const Cancel& cancel, std::string& token);
  void pass_refusal_on(net::HttpResponse& response, net::HttpExchange& exchange, std::string_view token);
  void stream_answer(net::HttpResponse& response, ToolKinds tool_kinds, net::HttpExchange& exchange,
                     std::string_view token);
  void finish_stream(ResponsesStream& stream);
  void trace(std::string_view heading, std::string_view content) const;

  const ShimConfig config_;
  const bridge::SecretPath path_{"/r/", "/v1"};
  bridge::Upstream upstream_;
  std::optional<net::HttpServer> server_;
};

}  // namespace zuvo::codex
