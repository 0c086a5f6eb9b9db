#include "gateway/usage_tap.h"

#include "base/text.h"
#include "gateway/usage_log.h"

namespace zuvo::gateway {
namespace {

std::uint64_t count(json::View value) {
  return value.u64().value_or(0);
}

}  // namespace

std::string UsageTap::feed(std::string_view bytes) {
  std::string out;
  for (auto end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    partial_line_ += bytes.substr(0, end + 1);
    pass_line(std::exchange(partial_line_, {}), out);
    bytes.remove_prefix(end + 1);
  }
  partial_line_ += bytes;
  return out;
}

void UsageTap::pass_line(std::string_view line, std::string& out) {
  auto payload = line.contains("\"usage") ? text::strip_prefix(line, "data:") : std::nullopt;
  json::Value value = payload ? json::parse(*payload).value_or(nullptr) : nullptr;
  auto* chunk = value.if_object();
  bool changed = chunk != nullptr && (format_ == WireFormat::OpenAi      ? read_openai(*chunk)
                                      : format_ == WireFormat::Anthropic ? read_anthropic(*chunk)
                                                                         : read_gemini(*chunk));
  out += changed ? fmt::format("data: {}\n", json::write(value)) : std::string(line);
}

bool UsageTap::read_openai(json::Object& chunk) {
  auto usage = json::View(chunk)["usage"];
  if (usage.object() == nullptr) return false;
  auto cached = count(usage["prompt_tokens_details"]["cached_tokens"]);
  usage_ = {.details = {.cache_read_input_tokens = cached},
            .input_tokens = count(usage["prompt_tokens"]),
            .output_tokens = count(usage["completion_tokens"])};
  chunk["zuvo_usage"] = json::object({{"costUsdMicros", cost_usd_micros(model_, *usage_)},
                                      {"cacheReadTokens", cached},
                                      {"cacheWriteTokens", 0}});
  return true;
}

bool UsageTap::read_anthropic(json::Object& chunk) {
  json::View event(chunk);
  if (const auto* opening = event["message"]["usage"].object()) opening_counts_ = *opening;
  if (event["type"].text() != "message_delta" || event["usage"].object() == nullptr) return false;

  auto& usage = chunk["usage"].get_object();
  usage_ = {.output_tokens = count(json::View(usage)["output_tokens"])};
  for (auto key : {"input_tokens", "cache_read_input_tokens", "cache_creation_input_tokens"}) {
    auto tokens = count(json::View(usage)[key].or_else(json::View(opening_counts_)[key]));
    usage[key] = json::to_value(tokens);
    usage_->input_tokens += tokens;
  }
  usage_->details = {count(json::View(usage)["cache_read_input_tokens"]),
                     count(json::View(usage)["cache_creation_input_tokens"])};
  return true;
}

bool UsageTap::read_gemini(const json::Object& chunk) {
  if (auto usage = json::View(chunk)["usageMetadata"]; usage.exists())
    usage_ = {.details = {.cache_read_input_tokens = count(usage["cachedContentTokenCount"])},
              .input_tokens = count(usage["promptTokenCount"]),
              .output_tokens = count(usage["candidatesTokenCount"]) + count(usage["thoughtsTokenCount"])};
  return false;
}

}  // namespace zuvo::gateway
