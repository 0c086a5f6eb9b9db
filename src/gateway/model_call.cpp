/*
 * Runs the gateway's own model calls: the catalogue finds the vendor by the model's id, a client
 * is built for that vendor, and its events are read until the stream ends. Text goes to a callback
 * as it comes, while usage is summed and logged once the stream is through. ask_small_model sits
 * on top and joins the pieces into one string.
 */
#include "gateway/model_call.h"

#include "gateway/usage_log.h"
#include "model/anthropic/provider.h"
#include "model/gemini/provider.h"
#include "model/openai/provider.h"

namespace zuvo::gateway {
namespace {

// Leaves a reasoning model room to think before its few words.
constexpr std::uint32_t small_answer_tokens = 2048;

Result<model::SharedProvider, model::EngineError> provider_for(const Vendor& vendor, net::HttpClient http) {
  auto at = [&](std::string_view version) {
    return model::ProviderOptions{
        .api_key = vendor.key, .base_url = vendor.origin + std::string(version), .http = http};
  };
  if (vendor.id == VendorId::Anthropic) return model::anthropic_provider_build(at(""));
  if (vendor.id == VendorId::Google) return model::gemini_provider_build(at("/v1beta"));
  return model::openai_provider_build(at("/v1"));
}

// A failure that the vendor gave no status for is the vendor's fault as far as the caller can tell.
ApiError vendor_failure(const Vendor& vendor, std::string_view text, std::uint16_t vendor_status) {
  int status = vendor_status != 0 ? vendor_status : 502;
  // A refused key has an error of its own, whatever the vendor's status. Other messages may quote
  // the key, so it is taken out of them.
  if (Vendor::is_key_refusal(status, text)) return vendor.key_refused();
  return {status, fmt::format("{}: {}", vendor.name, vendor.without_key(text))};
}

}  // namespace

Served<model::Usage> call_model(Request& request, const ModelCall& call,
                                const std::function<void(std::string_view)>& on_text) {
  const auto& cancel = request.exchange.cancel();
  const Vendor& vendor = request.services.catalogue.vendor_of(call.completion.model);
  // Checked before a client is built, so a vendor without a key gets no request.
  TRY(vendor.require_key());
  auto failure = [&](const model::EngineError& error) {
    return vendor_failure(vendor, error.message(), error.status);
  };
  auto provider = TRY(map_error(provider_for(vendor, request.services.http), failure));
  auto stream = TRY(map_error(provider->stream(call.completion, cancel), failure));

  model::Usage usage;
  while (auto event = stream->next(cancel)) {
    // Pieces already given to on_text are not taken back when an error follows them.
    if (const auto* error = std::get_if<model::StreamError>(&*event))
      return fail(vendor_failure(vendor, error->message, error->status));
    if (const auto* piece = std::get_if<model::BlockTextDelta>(&*event)) on_text(piece->text);
    if (const auto* delta = std::get_if<model::MessageDelta>(&*event); delta && delta->usage)
      usage.add(*delta->usage);
  }
  log_usage(*request.services.records, {call.feature, call.surface, call.completion.model, usage});
  return usage;
}

Served<std::string> ask_small_model(Request& request, std::string_view feature, std::string_view instructions,
                                    std::string question) {
  model::CompletionRequest completion{
      .model = TRY(request.services.catalogue.small_model(request.exchange.cancel())).id,
      .messages = {model::Message::user(std::move(question))},
      .system = std::string(instructions),
      .max_tokens = small_answer_tokens,
  };
  // Handed out only when the call succeeds: on a failure TRY returns the error and the pieces
  // gathered so far are dropped.
  std::string answer;
  TRY(call_model(request, {feature, "agent_desktop", std::move(completion)},
                 [&](std::string_view piece) { answer += piece; }));
  return answer;
}

}  // namespace zuvo::gateway
