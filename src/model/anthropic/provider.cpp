/*
 * Sends completion requests to the Messages API. The build function settles the credential and
 * lets CloudEndpoint fill in the defaults; the provider then keeps that endpoint and the default
 * thinking budget unchanged. Each stream call builds its body, makes a fresh decoder and hands
 * both to the endpoint, so concurrent calls share no decoding state.
 */
#include "model/anthropic/provider.h"

#include "model/anthropic/decoder.h"
#include "model/anthropic/request_body.h"

namespace zuvo::model {
namespace {

// The base URL has no version part because stream posts to /v1/messages.
constexpr VendorDefaults defaults{
    .base_url = "https://api.anthropic.com",
    .model = "claude-sonnet-4-6",
    .key_header = AuthHeaderKind::XApiKey,
    .missing_credential = "No API key or OAuth token provided. Set ANTHROPIC_API_KEY or use .oauth()",
};

class AnthropicProvider final : public ModelProvider {
 public:
  AnthropicProvider(CloudEndpoint endpoint, std::optional<std::uint32_t> thinking_budget)
      : endpoint_(std::move(endpoint)), thinking_budget_(thinking_budget) {}

  std::string_view name() const override { return "anthropic"; }
  // The same window is given for whatever model is named.
  std::uint32_t context_window(std::string_view) const override { return 200'000; }
  ProviderCapabilities capabilities() const override {
    return {.thinking_blocks = true, .cache_breakpoints = true};
  }

  StreamResult stream(const CompletionRequest& request, const Cancel& cancel) const override {
    // Naming the content type here makes CloudEndpoint::post keep it ahead of the credential and
    // not add a second one.
    net::Headers headers{
        {"anthropic-version", "2023-06-01"},
        {"anthropic-beta", "interleaved-thinking-2025-04-14,token-efficient-tools-2025-02-19"},
        {"content-type", "application/json"},
    };
    auto body = anthropic_request_body(request, endpoint_.model_for(request), thinking_budget_);
    return endpoint_.post("/v1/messages", std::move(headers), body, anthropic_decoder(), cancel);
  }

 private:
  CloudEndpoint endpoint_;
  std::optional<std::uint32_t> thinking_budget_;
};

}  // namespace

Result<SharedProvider, EngineError> anthropic_provider_build(ProviderOptions options,
                                                             const AnthropicOptions& anthropic) {
  // The order is a header source from the caller, then the OAuth token, then the API key. Setting
  // header_source here is what makes make() pass over the key, and it sends the token as a Bearer
  // header.
  if (!options.header_source && anthropic.oauth_access_token) {
    options.header_source = fixed_auth(AuthHeaderKind::Bearer, *anthropic.oauth_access_token);
  }
  auto endpoint = TRY(CloudEndpoint::make(std::move(options), defaults));
  return std::make_shared<AnthropicProvider>(std::move(endpoint), anthropic.thinking_budget);
}

}  // namespace zuvo::model
