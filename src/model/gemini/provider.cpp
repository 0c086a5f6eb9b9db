#include "model/gemini/provider.h"

#include "base/text.h"
#include "model/gemini/decoder.h"
#include "model/gemini/request_body.h"

namespace zuvo::model {
namespace {

constexpr VendorDefaults defaults{
    .base_url = "https://generativelanguage.googleapis.com/v1beta",
    .model = "gemini-3.1-pro-preview",
    .key_header = AuthHeaderKind::GoogApiKey,
    .missing_credential = "No API key provided. Set GOOGLE_API_KEY or GEMINI_API_KEY or use .api_key()",
};

class GeminiProvider final : public ModelProvider {
 public:
  explicit GeminiProvider(CloudEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

  std::string_view name() const override { return "google"; }

  std::uint32_t context_window(std::string_view model) const override {
    if (model.contains("gemini-3.1")) return 2'000'000;
    if (text::contains_any(model, {"gemini-3.0", "gemini-2.0"})) return 1'000'000;
    return model.contains("gemini-1.5-pro") ? 2'000'000 : 1'000'000;
  }

  StreamResult stream(const CompletionRequest& request, const Cancel& cancel) const override {
    auto path = fmt::format("/models/{}:streamGenerateContent?alt=sse", endpoint_.model_for(request));
    return endpoint_.post(path, {}, gemini_request_body(request), gemini_decoder(call_counter_), cancel);
  }

 private:
  CloudEndpoint endpoint_;
  std::shared_ptr<CallCounter> call_counter_ = std::make_shared<CallCounter>(0);
};

}  // namespace

Result<SharedProvider, EngineError> gemini_provider_build(ProviderOptions options) {
  return std::make_shared<GeminiProvider>(TRY(CloudEndpoint::make(std::move(options), defaults)));
}

}  // namespace zuvo::model
