#include "agent/runs/run_options.h"

#include <algorithm>

#include "base/text.h"

namespace zuvo::runs {
namespace {

using protocol::EngineId;

std::optional<std::uint32_t> gpt_major_version(std::string_view model) {
  auto name = text::ascii_lower(text::trim(model));
  auto rest = text::strip_prefix(name, "gpt-");
  if (!rest) return std::nullopt;
  return text::parse_number<std::uint32_t>(rest->substr(0, rest->find_first_not_of("0123456789")));
}

// Zero for a model that is no GPT of OpenAI's.
std::uint32_t openai_generation(const ModelChoice& choice) {
  if (vendor_family_from_name(choice.vendor) != VendorFamily::Other) return 0;
  return gpt_major_version(choice.model).value_or(0);
}

Result<Effort> builtin_effort(const ModelChoice& choice) {
  auto generation = openai_generation(choice);
  if (generation > 5) return Effort::XHigh;
  if (generation == 5)
    return fail("GPT-5 models only run tools with reasoning turned off, so the effort cannot change.");
  return fail("Only OpenAI GPT-6 and later take a reasoning effort in this engine.");
}

Result<Effort> codex_effort(const ModelChoice& choice) {
  if (openai_generation(choice) > 5) return Effort::XHigh;
  return fail("Codex passes a reasoning effort only to OpenAI GPT-6 and later models here.");
}

Result<Effort> claude_effort(const ModelChoice& choice) {
  if (vendor_family_from_name(choice.vendor) != VendorFamily::Anthropic)
    return fail("Claude Agent takes a reasoning effort only for Claude models.");
  auto name = text::ascii_lower(choice.model);
  if (text::contains_any(name, {"sonnet-4-5", "haiku-4-5"}))
    return fail("This Claude model has no effort setting.");
  return name.contains("opus-4-5") ? Effort::High : Effort::XHigh;
}

// The service's catalogue can name a model by an id that says nothing about its generation.
bool is_catalogue_id(const ModelChoice& choice) {
  auto fits = [](char c) { return text::is_ascii_digit(c) || (c >= 'a' && c <= 'z'); };
  return !choice.local && choice.model.size() >= 24 && choice.model.starts_with('c') &&
         std::ranges::all_of(choice.model, fits) &&
         vendor_family_from_name(choice.vendor) == VendorFamily::Other;
}

protocol::EngineCapabilities engine_capability(EngineId engine, const ModelChoice& choice) {
  auto effort = effort_rule(engine, choice);
  auto fast = fast_tier_rule(engine, choice);
  protocol::EngineCapabilities answer{.effort = effort.has_value(),
                                      .fast = fast.has_value(),
                                      .background_agents = engine == EngineId::Brisel};
  if (effort) answer.effort_ceiling = json::name_of(*effort);
  if (!effort) answer.effort_reason = effort.error().message;
  if (!fast) answer.fast_reason = fast.error().message;
  if (!answer.background_agents)
    answer.background_agents_reason = "Background agents run on the Tarq engine only for now.";
  return answer;
}

}  // namespace

VendorFamily vendor_family_from_name(std::string_view vendor) {
  auto name = text::ascii_lower(text::trim(vendor));
  if (text::is_one_of(name, {"claude", "anthropic"})) return VendorFamily::Anthropic;
  if (text::is_one_of(name, {"google", "gemini"})) return VendorFamily::Google;
  if (text::is_one_of(name, {"xai", "grok"})) return VendorFamily::Xai;
  return VendorFamily::Other;
}

std::optional<Effort> reasoning_effort_check(std::optional<std::string_view> text) {
  return json::enum_named<Effort>(text::ascii_lower(text::trim(text.value_or(""))));
}

std::optional<Effort> effort_clamp(Effort ceiling, std::optional<std::string_view> requested) {
  auto effort = reasoning_effort_check(requested);
  if (!effort) return std::nullopt;
  return std::min(*effort, ceiling);
}

ModelChoice ModelChoice::of(const protocol::RunRequest& request) {
  return {request.model.provider, request.model.model, request.local_runtime.has_value()};
}

Result<Effort> effort_rule(EngineId engine, const ModelChoice& choice) {
  if (choice.local) return fail("Local models do not take a reasoning effort.");
  if (engine == EngineId::Codex) return codex_effort(choice);
  if (engine == EngineId::ClaudeCode) return claude_effort(choice);
  return builtin_effort(choice);
}

Result<> fast_tier_rule(EngineId engine, const ModelChoice& choice) {
  if (choice.local) return fail("Local models have no fast tier.");
  if (engine == EngineId::ClaudeCode)
    return fail("Claude Agent calls Anthropic's own route, which has no priority tier here.");
  if (engine == EngineId::Brisel && vendor_family_from_name(choice.vendor) != VendorFamily::Other)
    return fail("Fast mode is sent only on the proxy's OpenAI-compatible route.");
  return {};
}

std::optional<Effort> effort_for_run(const protocol::RunRequest& request) {
  auto choice = ModelChoice::of(request);
  if (request.engine == EngineId::Codex && is_catalogue_id(choice))
    return reasoning_effort_check(request.reasoning_effort);
  auto ceiling = effort_rule(request.engine, choice);
  return ceiling ? effort_clamp(*ceiling, request.reasoning_effort) : std::nullopt;
}

std::optional<std::string_view> builtin_effort_parameter(const protocol::RunRequest& request) {
  auto choice = ModelChoice::of(request);
  bool reasons = openai_generation(choice) >= 5 || (request.reasoning_effort && is_catalogue_id(choice));
  if (choice.local || !reasons) return std::nullopt;
  if (auto effort = json::enum_named<Effort>(request.reasoning_effort.value_or("")))
    return json::name_of(*effort);
  return request.thorough_reasoning ? "high" : "none";
}

protocol::EngineCapabilitiesResult run_options_validate(const ModelChoice& choice) {
  return {.brisel = engine_capability(EngineId::Brisel, choice),
          .claude_agent = engine_capability(EngineId::ClaudeCode, choice),
          .codex = engine_capability(EngineId::Codex, choice)};
}

}  // namespace zuvo::runs
