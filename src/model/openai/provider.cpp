/*
 * Sends a request to a Chat Completions endpoint: the body is built for the model that the
 * endpoint picks, posted, and the reply is read back through the OpenAI decoder.
 */
#include "model/openai/provider.h"

#include "model/openai/decoder.h"
#include "model/openai/request_body.h"

namespace zuvo::model {
namespace {

constexpr VendorDefaults defaults{
    .base_url = "https://api.openai.com/v1",
    .model = "gpt-4o",
    .key_header = AuthHeaderKind::Bearer,
    .missing_credential = "No API key provided. Set OPENAI_API_KEY or use .api_key()",
};

class OpenAiProvider final : public ModelProvider {
 public:
  explicit OpenAiProvider(CloudEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

  std::string_view name() const override { return "openai"; }

  std::uint32_t context_window(std::string_view model) const override {
    // The tests run from the special to the general because the names overlap: "gpt-4o-mini" also
    // contains "gpt-4" and would get 8'192 if that test came first. A name that matches nothing,
    // such as "llama3", gets 128'000.
    if (model.contains("gpt-5")) return 1'000'000;
    if (is_o_series(model)) return 200'000;
    if (model.contains("gpt-4o") || model.contains("gpt-4-turbo")) return 128'000;
    if (model.contains("gpt-4")) return 8'192;
    if (model.contains("gpt-3.5")) return 16'385;
    return 128'000;
  }

  StreamResult stream(const CompletionRequest& request, const Cancel& cancel) const override {
    auto body = openai_request_body(request, endpoint_.model_for(request));
    return endpoint_.post("/chat/completions", {}, body, openai_decoder(), cancel);
  }

 private:
  CloudEndpoint endpoint_;
};

}  // namespace

Result<SharedProvider, EngineError> openai_provider_build(ProviderOptions options) {
  return std::make_shared<OpenAiProvider>(TRY(CloudEndpoint::make(std::move(options), defaults)));
}

}  // namespace zuvo::model
