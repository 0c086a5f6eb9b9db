// The model service behind an outside engine: the model proxy, or a model server on this machine. The engine
// never talks to it directly and never sees the user's token. Safe to use from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "agent/pipeline/run_services.h"
#include "model/auth.h"
#include "net/http_client.h"
#include "protocol/agent_error.h"

namespace zuvo::bridge {

// Of a request body that an engine sends.
inline constexpr std::size_t max_model_request_bytes = 64 << 20;

struct StallLimits {
  Duration first_response = 300s;
  Duration between_chunks = 120s;
};

struct UpstreamSettings {
  // `cloud_route` follows the proxy's address, such as "/anthropic".
  static Result<UpstreamSettings> for_run(const pipeline::RunServices& services,
                                          const protocol::RunRequest& request, std::string_view engine_name,
                                          std::string_view cloud_route);

  // Fails when the user would have to sign in first.
  Result<void, protocol::AgentError> check_sign_in(const Cancel& cancel) const;

  std::string base_url;
  std::string run_id;
  std::optional<float> compression_ratio;
  model::TokenSource access_token;          // empty for a local model
  std::optional<StallLimits> stall_limits;  // only for a local model
  net::HttpClient http;
};

// Whether a reply body that breaks off counts as the run's failure, or is left to the engine to retry.
enum class BrokenBody { Recorded, Unrecorded };

struct UpstreamFailure {
  int status = 0;
  std::string message;
  std::string code;
};

class Upstream {
 public:
  explicit Upstream(UpstreamSettings settings) : settings_(std::move(settings)) {}

  bool needs_token() const { return static_cast<bool>(settings_.access_token); }
  Result<net::Header, protocol::AgentError> authorization(const Cancel& cancel) const;
  // The run's id and its compression ratio.
  net::Headers run_headers() const;

  // These record their failures, unless it was the engine that went away. Any status is a success here.
  Result<net::HttpResponse, UpstreamFailure> post(std::string_view path, net::Headers headers,
                                                  std::string body, const Cancel& cancel);
  // Hands on the pieces of a body until it ends or `deliver` returns false. A stall is always recorded; a
  // body that breaks off only when `breaks` says so.
  Result<void, UpstreamFailure> stream(net::HttpResponse& response, const Cancel& cancel, BrokenBody breaks,
                                       const std::function<bool(std::string_view)>& deliver);

  // An engine words a failed model call in its own way. The record lets the run report what really happened.
  // A later call that succeeds clears it.
  void record(UpstreamFailure failure);
  std::optional<protocol::AgentError> take_error();

 private:
  std::unexpected<UpstreamFailure> failed(UpstreamFailure failure, const Cancel& cancel);

  const UpstreamSettings settings_;
  std::mutex mutex_;
  std::optional<UpstreamFailure> failure_;
};

// A token that could not be had, as a failure of the model call. It is a 401 only when the user must sign in
// again.
UpstreamFailure token_failure(const protocol::AgentError& error);

// The body of a refusal, of which no more than its first 16 MiB are kept, or nothing if it cannot be read.
std::string read_error_body(net::HttpResponse& response, const Cancel& cancel);

// An upstream may quote the token that it was sent, in a header as well as in a refusal.
std::string without_token(std::string_view text, std::string_view token);

}  // namespace zuvo::bridge
