/*
 * Admits only an address on this machine, then posts chat requests to it and streams the replies
 * back. The address is checked before a client exists, so base_url_ always holds a bare origin.
 * For each request, stream joins that origin with the endpoint's path and hands the reply to a new
 * decoder, which also gets the names of the tools on offer.
 */
#include "model/ollama/provider.h"

#include "base/text.h"
#include "model/http_event_stream.h"
#include "model/ollama/decoder.h"
#include "model/ollama/request_body.h"
#include "net/url.h"

namespace zuvo::model {
namespace {

using protocol::AgentError;

net::HttpClientOptions client_options() {
  return {
      .timeouts = {.connect = 10s, .head = 300s, .idle = 120s},  // the head waits for the model to load
      // The conversation was meant to stay on this machine.
      .allow_redirect = [](const net::Url& target) { return target.is_loopback(); },
  };
}

class OllamaClient final : public ModelProvider {
 public:
  OllamaClient(std::string base_url, std::uint32_t num_ctx, std::optional<std::string> keep_alive)
      : base_url_(std::move(base_url)), num_ctx_(num_ctx), keep_alive_(std::move(keep_alive)) {}

  std::string_view name() const override { return "ollama"; }
  std::uint32_t context_window(std::string_view) const override { return num_ctx_; }

  StreamResult stream(const CompletionRequest& request, const Cancel&) const override {
    ToolNames offered;
    // The decoder takes a call written as text only under one of these names; with no tools, none
    // is accepted.
    for (const auto& tool : request.tools) offered.insert(tool.name);
    net::HttpRequest post{.method = "POST",
                          .url = base_url_ + "/api/chat",
                          .headers = {{"content-type", "application/json"}},
                          .body = json::write(ollama_chat_body(request, num_ctx_, keep_alive_))};
    return http_event_stream(http_, std::move(post),
                             ollama_decoder(base_url_, request.model, std::move(offered)));
  }

 private:
  std::string base_url_;
  std::uint32_t num_ctx_;
  std::optional<std::string> keep_alive_;
  net::HttpClient http_{client_options()};
};

}  // namespace

Result<std::string, AgentError> ollama_base_url_check(std::string_view address) {
  auto refuse = [&](std::string_view reason) {
    return fail(AgentError(AgentError::Kind::SecurityViolation,
                           fmt::format("the local model address {} {}", address, reason)));
  };
  auto url = net::Url::parse(text::trim(address));
  if (!url) return refuse("is not a valid URL");
  if (url->scheme != "http") return refuse("must use http");
  if (!url->host) return refuse("has no host");
  if (!text::is_one_of(*url->host, {"localhost", "127.0.0.1", "[::1]"})) {
    return refuse("must be on this machine (localhost, 127.0.0.1 or ::1)");
  }
  // Drops any path of the address, so that stream can append its own.
  return url->origin();
}

Result<SharedProvider, AgentError> ollama_client_new(std::string_view address, std::uint32_t num_ctx,
                                                     std::optional<std::string> keep_alive) {
  // TRY hands a refusal straight back to the caller, before any client is built.
  return std::make_shared<OllamaClient>(TRY(ollama_base_url_check(address)), num_ctx, std::move(keep_alive));
}

}  // namespace zuvo::model
