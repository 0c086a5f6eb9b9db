// Which reasoning efforts and which speed apply to an engine and a model, and why not when they do not.
#pragma once

#include <optional>
#include <string_view>

#include "protocol/engines.h"
#include "protocol/run_request.h"

namespace zuvo::runs {

enum class VendorFamily { Anthropic, Google, Xai, Other };
VendorFamily vendor_family_from_name(std::string_view vendor);

// In rising order.
enum class Effort { Low, Medium, High, XHigh };
JSON_ENUM(Effort, {Low, "low"}, {Medium, "medium"}, {High, "high"}, {XHigh, "xhigh"});

// Ignores case and surrounding blanks. Any other word is no effort.
std::optional<Effort> reasoning_effort_check(std::optional<std::string_view> text);
std::optional<Effort> effort_clamp(Effort ceiling, std::optional<std::string_view> requested);

// It points into the texts that it was made from.
struct ModelChoice {
  static ModelChoice of(const protocol::RunRequest& request [[clang::lifetimebound]]);

  std::string_view vendor;
  std::string_view model;
  bool local = false;
};

// The highest effort that the engine passes on. The errors are sentences for the user.
Result<Effort> effort_rule(protocol::EngineId engine, const ModelChoice& choice);
Result<> fast_tier_rule(protocol::EngineId engine, const ModelChoice& choice);

// The effort that the request's engine is given.
std::optional<Effort> effort_for_run(const protocol::RunRequest& request);

// The "reasoning_effort" that the built-in engine sends beside its tools. Nothing for a model without one.
std::optional<std::string_view> builtin_effort_parameter(const protocol::RunRequest& request);

// The answer of the engine_capabilities command.
protocol::EngineCapabilitiesResult run_options_validate(const ModelChoice& choice);

}  // namespace zuvo::runs
